#pragma once
// What a pass of curation's over TCS files tells its caller as it goes: each problem of a file
// (a damaged record is left out and named, as cat leaves it out), and how far it has got.

#include "TcsSample.h"

#include <QString>

#include <cstdint>
#include <functional>

struct CCurationReport {
    /// A problem met in `file`; null: not told.
    std::function<void(const QString& file, const CTcsProblem& problem)> onProblem;
    /// After each page of records read: the bytes of it and the records it held; null: not told.
    std::function<void(uint64_t bytes, uint64_t records)> onProgress;
    /// After each input file.
    std::function<void()> onFileDone;
};
