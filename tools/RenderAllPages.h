#pragma once
// tcstool render FILE --all: every page of a file into one PDF file.
#include "view/PageReader.h"

#include <QString>

namespace tool {

/// Opens the file with `reader` and writes every page into `outputPath`, drawing on `threads`
/// threads. The exit status; problems and failures are reported.
int RenderAllPages(CPageReader& reader, const QString& path, const QString& outputPath, int threads);

} // namespace tool
