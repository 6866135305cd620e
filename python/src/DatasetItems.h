#pragma once
// A batch of quorlin.torch.TcsDataset's plain items, (image, label), made here rather than in
// Python: the file of each index found among the data set's files, each file's samples read
// together, and the items made straight from what the reader holds, with no Sample between.

#include <pybind11/pybind11.h>

/// Adds _dataset_items(indices, ends, file_for) to the module.
void BindDatasetItems(pybind11::module_& module);
