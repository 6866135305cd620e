#pragma once
// Judging predictions from Python: the predictions file read and checked, and a data set's
// samples judged against them, by the same code as tcstool eval.

#include <pybind11/pybind11.h>

/// Binds _read_predictions, _parse_predictions, _evaluate and _alignment_marks.
void BindEvaluating(pybind11::module_& module);
