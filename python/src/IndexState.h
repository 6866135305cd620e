#pragma once
// A file's record index as plain Python values, and back: what a pickled TcsFile carries so
// that a process that unpickles it (a DataLoader worker started by spawn, say) need not read
// the whole file again to find its records.

#include "RecordIndex.h"

#include <pybind11/pybind11.h>

#include <memory>

namespace py = pybind11;

/// (status, header size, records, entries, page starts, problems): status (st_dev, st_ino,
/// st_size, st_mtime_ns), entries a bytes object of (record, offset, size) int64 triples,
/// page starts one of uint64, problems (record, offset, what, what as shown) tuples.
py::tuple IndexState(const CRecordIndex& index);

/// The index an IndexState describes. A pickle is outside input: ValueError when the parts
/// cannot be an index of a file of that length.
std::shared_ptr<const CRecordIndex> IndexFromState(py::handle state);
