#pragma once
// Several samples as one picture, for a notebook: each sample drawn as the viewer draws it (the
// picture Sample._repr_png_ gives), in a grid, each with its caption under it (the record, the
// label and, where there is one, a prediction with the characters that differ in red).

#include <pybind11/pybind11.h>

/// Binds _draw_gallery(samples, captions, columns).
void BindGallery(pybind11::module_& module);
