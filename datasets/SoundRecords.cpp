#include "SoundRecords.h"

#include "FileSetRun.h"
#include "Progress.h"
#include "ToolCommon.h"

#include "RecordRuns.h"

#include "FileName.h"
#include "ForwardPass.h"
#include "TcsWriter.h"
#include "Translation.h"

#include <memory>
#include <stdexcept>

namespace tool {

namespace {

void NameProblems(const QString& path, const std::vector<CTcsProblem>& problems, CSoundRecordTally& tally)
{
    for (const CTcsProblem& problem : problems) {
        Error(ProblemMessage(path, problem));
        ++tally.nProblems;
    }
}

} // namespace

CSoundRecordTally ForEachSoundRecord(const QStringList& files, const char* progressLabel,
    const std::function<void(const CSoundRecord&)>& onRecord,
    const std::function<void(size_t nFile, const CFile& source)>& onFileEnd)
{
    CFileSetProgress progress(progressLabel, static_cast<size_t>(files.size()), TotalLength(files));
    CSoundRecordTally tally;
    for (qsizetype f = 0; f < files.size(); ++f) {
        const QString& path = files[f];
        CForwardPass pass(CForwardPass::Mode::ForwardOnly);
        CFileException error;
        if (!pass.Open(path, &error))
            throw error;
        uint64_t counted = 0;
        const auto nFile = static_cast<size_t>(f);
        pass.Run([&](const CPageReader& page) {
            NameProblems(path, page.m_problems, tally);
            for (int k = 0; k < page.m_nSamples; ++k) {
                const CSampleRef sample = page.Sample(k);
                if (sample.pProblem)
                    continue;
                ++tally.nSound;
                onRecord(CSoundRecord{nFile, page.m_file, sample});
            }
            progress.AddSamples(static_cast<uint64_t>(page.m_nSamples));
            progress.AddBytes(page.Position() - counted);
            counted = page.Position();
            return true;
        });
        NameProblems(path, pass.Reader().m_problems, tally);
        onFileEnd(nFile, pass.Reader().m_file);
        progress.FileDone();
    }
    progress.Finish();
    return tally;
}

CCopyResult CopySoundRecords(const QString& output, const QStringList& inputs, const QString& headerFile,
    const QStringList& files, const char* progressLabel, const std::function<bool(const CSoundRecord&)>& keep,
    bool sources, bool checksums)
{
    CTcsWriter writer(output, inputs);
    writer.WriteHeader(ChosenHeader(headerFile, files));
    std::vector<CSourceChain> chains = sources ? InputSourceChains(files) : std::vector<CSourceChain>{};
    std::unique_ptr<CSourcesWriter> sourcesWriter =
        sources ? std::make_unique<CSourcesWriter>(output, inputs, checksums) : nullptr;
    CRecordRuns runs(writer);
    CCopyResult result;
    int64_t lastRecord = 0;
    result.tally = ForEachSoundRecord(
        files, progressLabel,
        [&](const CSoundRecord& record) {
            lastRecord = record.sample.nRecord;
            if (!keep(record))
                return;
            runs.Add(record.source, record.sample.nOffset, record.sample.nSize);
            if (sourcesWriter)
                sourcesWriter->AddCopy(chains[record.nFile], record.source, record.sample.nRecord,
                    record.sample.nOffset, record.sample.nSize);
        },
        [&](size_t nFile, const CFile&) {
            runs.Flush();
            if (sourcesWriter)
                CheckSourceChain(chains[nFile], lastRecord);
            lastRecord = 0;
        });
    CommitWithSources(writer, sourcesWriter.get());
    result.nWritten = writer.RecordsWritten();
    return result;
}

std::vector<CSourceChain> InputSourceChains(const QStringList& files)
{
    std::vector<CSourceChain> chains;
    chains.reserve(static_cast<size_t>(files.size()));
    for (const QString& file : files) {
        chains.emplace_back(file);
        if (!chains.back().Unused().isEmpty())
            Error(chains.back().Unused());
    }
    return chains;
}

void CheckSourceChain(CSourceChain& chain, int64_t records)
{
    if (!chain.CheckRecordCount(records))
        throw std::runtime_error(
            (chain.Unused() + Translate("SoundRecords", "; remove it, or give --no-sources")).toStdString());
}

QByteArray ChosenHeader(const QString& headerFile, const QStringList& files)
{
    const QString path = headerFile.isEmpty() ? files.value(0) : headerFile;
    CPageReader reader;
    CFileException error;
    if (!reader.OpenTcsFileHeader(path, &error)) // the header is all that is needed: no page is read
        throw error;
    if (reader.m_nHeaderSize < tcs::kMinHeaderSize || reader.m_nHeaderSize > tcs::kMaxHeaderSize ||
        reader.ReadLimit() < static_cast<uint64_t>(reader.m_nHeaderSize))
        throw std::runtime_error(
            Translate("SoundRecords", "%1 has no usable TCS header; give one with --header FILE")
                .arg(DisplayFileName(path))
                .toStdString());
    return TcsHeaderBytes(reader);
}

} // namespace tool
