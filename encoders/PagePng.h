#pragma once
// The page held by a reader drawn by the viewer's drawing pass onto white, as a PNG of the
// page's drawn extent: what tcstool render writes to a file and the server sends.

#include "PageReader.h"
#include "PngStream.h"

#include <cstddef>
#include <cstdint>
#include <functional>

/// The largest band of the page drawn at a time, in bytes of RGB32.
inline constexpr int64_t kPageBandBytes = int64_t{256} << 20;

/// Writes the PNG through `write`, a band of rows at a time: a page of samples of the largest
/// size is gigabytes as RGB, and a page of ordinary samples is one band. False, with nothing
/// written, when not even one band can be allocated. A page of gigabytes (more than `largeFrom`
/// bytes as RGB) is compressed on up to `threads` threads, as palette indices when a palette
/// holds its colours. Needs the offscreen GUI application.
bool WritePagePng(const CPageReader& page, const std::function<void(const char* data, size_t size)>& write,
    int threads = 1, int64_t largeFrom = CPngStream::kLargePictureBytes, int64_t bandBytes = kPageBandBytes);
