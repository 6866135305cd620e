/*
 * Matches the whole word, case included: "png" gives Png, while "PNG" or an empty name gives no
 * format.
 */
#include "ExportFormat.h"

namespace tool {

std::optional<ExportFormat> ParseExportFormat(const QString& name)
{
    if (name == QLatin1String("png"))
        return ExportFormat::Png;
    if (name == QLatin1String("lmdb"))
        return ExportFormat::Lmdb;
    if (name == QLatin1String("webdataset"))
        return ExportFormat::WebDataset;
    return std::nullopt;
}

} // namespace tool
