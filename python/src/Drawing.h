#pragma once
// Samples drawn by the viewer's own drawing pass, as PNG bytes, so that samples and pages show
// themselves in Jupyter: a page exactly as tcstool render draws it, a sample as on a page of
// its own.

#include <Python.h>
#include <pybind11/pybind11.h>

#include "TcsSample.h"

#include <QImage>

#include <optional>
#include <span>

/// Sample._repr_png_: the sample drawn as the only sample of a page. A new reference (bytes,
/// or None when the drawing would be too large), or null with a Python error set.
PyObject* SampleReprPng(PyObject* self, PyObject* unused);

/// Sample._draw_page(samples), a static method: the samples of a sequence drawn as one page,
/// as tcstool render draws it. A new reference (bytes, or None for no samples or a picture too
/// large), or null with a Python error set.
PyObject* SampleDrawPage(PyObject* unused, PyObject* samples);

/// The samples drawn as one page on white, the image as large as the page's drawn extent, as
/// tcstool render draws a page: a null image for an empty extent, nothing when larger than 256
/// MiB as RGB32 (a notebook could not show it). Needs no GIL.
std::optional<QImage> DrawPagePicture(std::span<const CSampleRef> samples);

/// Binds _drawing_started().
void BindDrawing(pybind11::module_& module);
