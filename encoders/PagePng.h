#pragma once
// The page held by a reader drawn by the viewer's drawing pass onto white, as a PNG of the
// page's drawn extent: what tcstool render writes to a file and the server sends.

#include "PageReader.h"

#include <cstddef>
#include <functional>

/// Writes the PNG through `write`, a band of rows at a time: a page of samples of the largest
/// size is gigabytes as RGB, and a page of ordinary samples is one band. False, with nothing
/// written, when not even one band can be allocated. A page of gigabytes is compressed on up to
/// `threads` threads. Needs the offscreen GUI application.
bool WritePagePng(
    const CPageReader& page, const std::function<void(const char* data, size_t size)>& write, int threads = 1);
