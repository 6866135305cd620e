#pragma once
// What a reader of parts of a file needs, public on TcsFile: where the sound records are
// (places), which file the path named (identity), and the records of a run read forward from
// one of them (read_from). A data set split over many processes plans with the first two in
// one process and reads each run in another.

#include <pybind11/pybind11.h>

/// Adds places(), read_at(), identity() and read_from() to the module's TcsFile.
void BindPartReading(pybind11::module_& module);
