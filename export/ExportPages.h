#pragma once
// The steps every tcstool export format shares: what the command line asks for, the problems of
// a file listed as they are met, and the pages of an opened file handed to the exporter.

#include "CommandLine.h"
#include "ExportFormat.h"
#include "SampleExporter.h"
#include "SampleImage.h"
#include "ToolCommon.h"

#include "PageReader.h"

#include <QString>

#include <cstdint>

namespace tool {

class CFileSetProgress;

struct CExportSettings {
    QString output; ///< the folder, or the database
    ExportFormat format = ExportFormat::Png;
    CRecordRange range;
    CSampleImageOptions options;
    bool force = false;
    int workers = 1;
    long long shardSize = 10000;
    bool shuffle = false;
    uint64_t seed = 0;
};

/// Lists a file's problems on standard error as the pages that hold them are read, so that those
/// met before a read error are listed too; or, for a single file, leaves them to the end, after
/// the count of what was exported.
class CProblemList {
public:
    CProblemList(const CPageReader& reader, const QString& path, bool asTheyCome)
        : m_reader(reader), m_path(path), m_asTheyCome(asTheyCome)
    {
    }
    /// Lists the problems met since the last call.
    void ListNew();
    int Status() const { return m_reader.m_problems.empty() ? kExitSuccess : kExitFileProblems; }

private:
    const CPageReader& m_reader;
    const QString& m_path;
    const bool m_asTheyCome;
    size_t m_listed = 0;
};

/// The reader an export reads a file with: it passes over the pixels, which the exporter then
/// reads sample by sample into memory of its own, within its bound.
constexpr CReaderMode kExportReading{.bSkipPixels = true, .bForwardOnly = false};

/// Exports the samples of one opened file within the range (best read with kExportReading).
/// False when interrupted.
bool ExportFile(CPageReader& reader, const CRecordRange& range, const CExportTarget& target,
    CSampleExporter& exporter, CFileSetProgress& progress, CProblemList& problems);

} // namespace tool
