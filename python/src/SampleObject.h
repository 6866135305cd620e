#pragma once
// One sample as Python sees it (quorlin.Sample): a record's place in the file, its size, label
// and lines, and its pixels as a numpy array that owns the buffer the reader filled from the
// file. A plain CPython type rather than a bound class: a data set makes millions of them, and
// the type's own slots make one, and read its fields, several times faster.

#include "view/PageReader.h"

#include <Python.h>

/// Adds the Sample type to the module and readies numpy's C interface; false with a Python
/// error set when either fails.
bool AddSampleType(PyObject* module);

/// Takes the sample in slot k of the page the reader holds: the pixel buffer moves into the
/// numpy array, so the reader holds no image for that slot afterwards. A new reference, or
/// null with a Python error set. Needs the GIL.
PyObject* TakeSample(CPageReader& reader, int k);

/// The record number of slot k of the page held.
int64_t RecordOfSlot(const CPageReader& reader, int k);
