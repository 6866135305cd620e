#pragma once
// What tcstool export writes: a folder of PNG files with samples.jsonl, one LMDB database, or
// tar shards in the WebDataset layout.

#include <QString>

#include <optional>

namespace tool {

enum class ExportFormat { Png, Lmdb, WebDataset };

/// The format --format names ("png", "lmdb", "webdataset"); none for any other word.
std::optional<ExportFormat> ParseExportFormat(const QString& name);

} // namespace tool
