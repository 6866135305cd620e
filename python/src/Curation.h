#pragma once
// The curation library from Python: changes files read, written and appended to, changes
// applied, the changes between two files, sources files and verification.

#include <pybind11/pybind11.h>

void BindCuration(pybind11::module_& module);

/// TcsFile.sources: the lines of the sources file beside the TCS file `path`, or None.
pybind11::object ReadSourcesOf(pybind11::handle path);
