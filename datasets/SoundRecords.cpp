#include "SoundRecords.h"

#include "FileSetRun.h"
#include "Progress.h"
#include "ToolCommon.h"

#include "RecordRuns.h"

#include "FileName.h"
#include "ForwardPass.h"
#include "TcsWriter.h"
#include "Translation.h"

#include <cerrno>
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

/// Where the sound records of a file lie: a digest of each one's number, offset and size, in
/// file order. Two passes that give the same digest found the same records at the same places.
class CRecordPlaces {
public:
    void Add(const CSampleRef& sample)
    {
        for (const uint64_t value : {static_cast<uint64_t>(sample.nRecord), sample.nOffset, sample.nSize})
            m_digest = (m_digest ^ value) * 0x100000001B3ull; // FNV-1a, a word at a time
        m_lastRecord = sample.nRecord;
    }
    bool operator==(const CRecordPlaces& other) const = default;
    int64_t LastRecord() const { return m_lastRecord; }

private:
    uint64_t m_digest = 0xCBF29CE484222325ull;
    int64_t m_lastRecord = 0;
};

/// The sound records up to `lastRecord` of the file that `file` has open, as it is now.
CRecordPlaces PlacesNow(const CFile& file, int64_t lastRecord)
{
    CForwardPass pass(CForwardPass::Mode::ForwardOnly);
    CFileException error;
    if (!pass.OpenDuplicate(file, &error))
        throw error;
    CRecordPlaces places;
    pass.Run([&](const CPageReader& page) {
        for (int k = 0; k < page.m_nSamples; ++k) {
            const CSampleRef sample = page.Sample(k);
            if (sample.nRecord > lastRecord)
                return false;
            if (!sample.pProblem)
                places.Add(sample);
        }
        return true;
    });
    return places;
}

[[noreturn]] void ThrowChangedWhileCopied(const QString& path)
{
    throw std::runtime_error(Translate("SoundRecords", "%1 changed while it was copied; nothing is written")
                                 .arg(DisplayFileName(path))
                                 .toStdString());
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
        // The records are checked first and their bytes copied later, inside the kernel: a file
        // written over in place in between would give other bytes than those checked. Its length
        // and time of writing tell whether it was written at all; when it was, the records are
        // looked for again, and they must lie where they lay (a file that only grew is copied
        // as it was; a file cut short makes the copy come up short).
        const CFileStatus opened = pass.Reader().m_file.GetStatus();
        CRecordPlaces places;
        try {
            pass.Run([&](const CPageReader& page) {
                NameProblems(path, page.m_problems, tally);
                for (int k = 0; k < page.m_nSamples; ++k) {
                    const CSampleRef sample = page.Sample(k);
                    if (sample.pProblem)
                        continue;
                    ++tally.nSound;
                    places.Add(sample);
                    onRecord(CSoundRecord{nFile, page.m_file, sample});
                }
                progress.AddSamples(static_cast<uint64_t>(page.m_nSamples));
                progress.AddBytes(page.Position() - counted);
                counted = page.Position();
                return true;
            });
            NameProblems(path, pass.Reader().m_problems, tally);
            onFileEnd(nFile, pass.Reader().m_file);
        } catch (const CFileWriteException& e) {
            if (e.m_lOsError == ENODATA) // the copy found the input shorter than the records checked
                ThrowChangedWhileCopied(path);
            throw;
        }
        const CFileStatus now = pass.Reader().m_file.GetStatus();
        if ((now.nSize != opened.nSize || now.nModifiedNs != opened.nModifiedNs) &&
            PlacesNow(pass.Reader().m_file, places.LastRecord()) != places)
            ThrowChangedWhileCopied(path);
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
    CommitWithSources(writer, sourcesWriter.get(), inputs);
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
        throw std::runtime_error((headerFile.isEmpty()
                ? Translate("SoundRecords", "%1 has no usable TCS header; give one with --header FILE")
                : Translate("SoundRecords", "%1, given with --header, has no usable TCS header"))
                                     .arg(DisplayFileName(path))
                                     .toStdString());
    return TcsHeaderBytes(reader);
}

} // namespace tool
