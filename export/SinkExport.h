#pragma once
// tcstool export into one container: an LMDB database or tar shards (CSampleSink), in the order
// of the files or, with --shuffle, in a seeded random order across all of them.

#include "ExportPages.h"

namespace tool {

class CDataSet;

/// Exports the set as the settings say (format lmdb or webdataset); the exit status.
int ExportToSink(const CDataSet& set, const CExportSettings& settings);

} // namespace tool
