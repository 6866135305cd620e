#pragma once
// The table of a file's sound samples without their pixels: one pass that skips the pixel
// bytes (CForwardPass), as columns that pandas takes as they are.

#include <pybind11/pybind11.h>

/// Adds meta_columns(path) to the module.
void BindMetaTable(pybind11::module_& module);
