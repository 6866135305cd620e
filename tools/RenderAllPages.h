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
/// usage error when `emptyIsError`. The line that names the PDF written is printed, or given
/// to `summary` when there is one.
int RenderAllPages(const QString& path, const QString& outputPath, int threads, const CFileIdentities& inputs,
    CFileSetProgress& progress, bool emptyIsError, QString* summary = nullptr);

/// tcstool render FILE --all -o OUT.pdf, and FILES... --all -o DIR: each file's pages into
/// DIR/<title>.pdf, several files at a time when there are more than the threads need; the
/// lines naming the PDFs come in file order. A file that cannot be read is named and passed over.
int RenderAll(const QStringList& arguments, bool recursive, const QString& output, int threads);

} // namespace tool
