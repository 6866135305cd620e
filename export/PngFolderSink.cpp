/*
 * Stores each PNG as its own file from the worker threads, while the samples' JSON lines go into
 * one manifest in the order Add receives them.
 */
#include "PngFolderSink.h"

#include "ExportFolder.h"

namespace tool {

CPngFolderSink::CPngFolderSink(const CWriteFolder& folder, const CFileIdentities& inputs)
    : m_folder(folder), m_inputs(inputs), m_manifest(folder, QString::fromLatin1(kManifestName), inputs)
{
}

QString CPngFolderSink::SampleKey(long long, const QString& title, long long record) const
{
    // No separator is added here, so a title that names a folder must already end in a slash.
    return title + IndexName(record);
}

bool CPngFolderSink::WriteImage(const CExportTarget& target, long long record, std::string_view png) const
{
    // The folder was made or emptied for this export: its names are new.
    CSafeFile::WriteNewFile(*target.folder, IndexName(record), png, m_inputs);
    // True tells EncodeSample the image is stored, so no copy of the PNG is kept for Add.
    return true;
}

void CPngFolderSink::Add(std::span<const CSinkSample> samples)
{
    m_lines.clear();
    for (const CSinkSample& sample : samples) {
        m_lines.append(sample.json.data(), static_cast<qsizetype>(sample.json.size()));
        m_lines += '\n';
    }
    m_manifest.Write(m_lines);
}

QString CPngFolderSink::Name() const { return m_folder.Path(); }

} // namespace tool
