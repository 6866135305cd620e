#pragma once
// tcstool export's folder of PNG files: each sample's gray image as a PNG named by its index
// (000001.png, ...; in DIR/<file title>/ for a data set of several files), written on the worker
// thread that encoded it, and samples.jsonl in DIR with one line per sample in export order,
// written as the samples are handed over. Commit puts samples.jsonl in place; an export that
// fails or is interrupted leaves the PNG files written so far, each whole, and no samples.jsonl.

#include "SampleSink.h"

#include "SafeWrite.h"

#include <QByteArray>

namespace tool {

class CPngFolderSink : public CSampleSink {
public:
    /// folder: the output folder, opened and prepared (empty, or cleared with --force); inputs:
    /// the files being read, which no file written may replace.
    CPngFolderSink(const CWriteFolder& folder, const CFileIdentities& inputs);

    /// The PNG's name under the output folder: IndexName(record), in its file's folder.
    QString SampleKey(long long position, const QString& title, long long record) const override;
    QString ImageName(const QString& key) const override { return key; }
    bool WriteImage(const CExportTarget& target, long long record, std::string_view png) const override;
    bool TakesSamplesWithoutPixels() const override { return true; }
    /// Writes the samples' lines into samples.jsonl.
    void Add(std::span<const CSinkSample> samples) override;
    void Commit() override { m_manifest.Commit(); }
    void Abandon() noexcept override { m_manifest.Abandon(); }
    QString Name() const override;

private:
    const CWriteFolder& m_folder;
    const CFileIdentities m_inputs;
    CSafeFile m_manifest;
    QByteArray m_lines; // a batch's lines, kept for their memory
};

} // namespace tool
