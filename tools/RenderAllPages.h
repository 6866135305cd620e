#pragma once
// tcstool render FILES... --all: every page of a file into one PDF file.
#include "Progress.h"

#include "PageReader.h"

#include <QString>
#include <QStringList>

class CFileIdentities;

namespace tool {

/// Opens the file and writes every page into `outputPath`, drawing on `threads` threads; the
/// output may be none of `inputs` (every file of the command, this one among them). The exit
/// status; problems are reported, failures thrown. A file without samples gets no PDF, and is a
/// usage error when `emptyIsError`.
int RenderAllPages(const QString& path, const QString& outputPath, int threads, const CFileIdentities& inputs,
    CFileSetProgress& progress, bool emptyIsError);

/// tcstool render FILE --all -o OUT.pdf, and FILES... --all -o DIR: each file's pages into
/// DIR/<title>.pdf, one file after the other; a file that cannot be read is named and passed over.
int RenderAll(const QStringList& arguments, bool recursive, const QString& output, int threads);

} // namespace tool
