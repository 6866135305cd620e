/*
 * Writes a new TCS file from the inputs with a list of changes applied, all or nothing. The
 * changes are first matched to inputs and folded into one edit for each record; then each input is
 * read once, forward, and its records are copied, edited or dropped in order. What speaks against
 * a change is collected as a refusal instead of ending the run, so one run can report many. The
 * output is committed after the last input, and only when no refusal was collected.
 */
#include "Apply.h"

#include "ChangeFold.h"
#include "CurationText.h"
#include "FileName.h"
#include "ForwardPass.h"
#include "RecordEdit.h"
#include "RecordRuns.h"
#include "SourcesFile.h"
#include "TcsWriter.h"

#include <algorithm>
#include <cerrno>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Device and inode together name a file whatever path leads to it, so a link or a relative path
// matches the same input. bKnown stays false when the file cannot be looked at, and such an
// identity matches nothing.
struct CIdentity {
    bool bKnown = false;
    dev_t device = 0;
    ino_t inode = 0;
};

CIdentity IdentityOf(const QString& path)
{
    struct stat st { };
    CIdentity identity;
    if (stat(EncodeFileName(path).constData(), &st) == 0) {
        identity.bKnown = true;
        identity.device = st.st_dev;
        identity.inode = st.st_ino;
    }
    return identity;
}

/// The input a change's file names: the same string first, else the same file; -1 for none.
qsizetype InputNamed(const QString& name, const QStringList& files, const std::vector<CIdentity>& identities)
{
    const qsizetype same = files.indexOf(name);
    if (same >= 0)
        return same;
    const CIdentity identity = IdentityOf(name);
    if (!identity.bKnown)
        return -1;
    for (size_t k = 0; k < identities.size(); ++k)
        if (identities[k].bKnown && identities[k].device == identity.device && identities[k].inode == identity.inode)
            return static_cast<qsizetype>(k);
    return -1;
}

// Gathers refusals in the order they are found, which follows the checks and not the list of
// changes. Take sorts them by the change's line, keeps the found order within a line and hands the
// list over, so it is called once, at the end.
class CRefusals {
public:
    void Add(int64_t line, const CCurationText& what) { m_list.push_back({line, what.Shown(), what.English()}); }
    bool Any() const { return !m_list.empty(); }
    std::vector<CChangeRefusal> Take()
    {
        std::stable_sort(m_list.begin(), m_list.end(),
            [](const CChangeRefusal& a, const CChangeRefusal& b) { return a.nLine < b.nLine; });
        return std::move(m_list);
    }

private:
    std::vector<CChangeRefusal> m_list;
};

} // namespace

// The base is built before m_refusals, so front() is read before the list is moved away.
CChangesRefused::CChangesRefused(std::vector<CChangeRefusal> refusals)
    : std::runtime_error(refusals.empty() ? std::string("changes refused") : refusals.front().english.toStdString()),
      m_refusals(std::move(refusals))
{
}

CApplyResult ApplyChanges(const CApplyRequest& request, std::span<const CChange> changes, const CCurationReport& report)
{
    // Each change to the input it names, folded input by input (its index as the fold's name).
    std::vector<CIdentity> identities;
    for (const QString& file : request.files)
        identities.push_back(IdentityOf(file));
    CRefusals refusals;
    CChangeFold fold;
    {
        // Each distinct file name is looked up once, failures included, since InputNamed may ask
        // the file system: a thousand changes to one file take one lookup.
        std::map<QString, qsizetype> inputOf;
        for (size_t k = 0; k < changes.size(); ++k) {
            const CChange& change = changes[k];
            auto found = inputOf.find(change.file);
            if (found == inputOf.end())
                found = inputOf.emplace(change.file, InputNamed(change.file, request.files, identities)).first;
            if (found->second < 0) {
                refusals.Add(change.nLine,
                    CCurationText(QT_TRANSLATE_NOOP("Curation", "%1 is not among the files given")).Arg(DisplayFileName(change.file)));
                continue;
            }
            // Keyed by the input's index, two spellings of one file fold together; k leads back
            // from a folded record to the change's line and digest.
            CChange keyed = change;
            keyed.file = QString::number(found->second);
            fold.Add(keyed, k);
        }
    }

    CTcsWriter writer(request.output, request.inputs + request.files);
    writer.WriteHeader(request.header);
    std::unique_ptr<CSourcesWriter> sources =
        request.bSources ? std::make_unique<CSourcesWriter>(request.output, request.inputs + request.files, request.bChecksums)
                         : nullptr;
    CRecordRuns run(writer);
    CApplyResult result;

    for (qsizetype f = 0; f < request.files.size(); ++f) {
        const QString& path = request.files[f];
        const CChangeFold::CRecords* edits = fold.Records(QString::number(f));
        CSourceChain chain(path);
        CForwardPass pass(CForwardPass::Mode::ForwardOnly);
        CFileException error;
        if (!pass.Open(path, &error))
            throw error;
        auto tell = [&](const std::vector<CTcsProblem>& problems) {
            for (const CTcsProblem& problem : problems) {
                ++result.nProblems;
                if (report.onProblem)
                    report.onProblem(path, problem);
            }
        };
        // The last record met, damaged ones included. With edits to records 3 and 12 in a file
        // that ends at record 10, editsMet is 1 of 2, and the change to 12 is refused after the
        // pass.
        int64_t lastRecord = 0;
        // Counts edited records, not changes: two changes to record 5 add one, as they do in
        // edits->size().
        size_t editsMet = 0;
        uint64_t counted = 0;
        pass.Run([&](const CPageReader& page) {
            tell(page.m_problems);
            for (int k = 0; k < page.m_nSamples; ++k) {
                const CSampleRef sample = page.Sample(k);
                lastRecord = sample.nRecord;
                const CFoldedRecord* edit = nullptr;
                if (edits) {
                    const auto found = edits->find(sample.nRecord);
                    if (found != edits->end()) {
                        edit = &found->second;
                        ++editsMet;
                    }
                }
                // A damaged record is left out of the output and of nRead. A change to it is
                // refused, even one that would drop it.
                if (sample.pProblem) {
                    if (edit)
                        for (const size_t c : edit->changes)
                            refusals.Add(changes[c].nLine,
                                CCurationText(QT_TRANSLATE_NOOP("Curation", "record %1 of %2 is damaged (%3)"))
                                    .Arg(static_cast<long long>(sample.nRecord))
                                    .Arg(DisplayFileName(path))
                                    .Arg(sample.pProblem->strWhat));
                    continue;
                }
                ++result.nRead;
                if (!edit) {
                    run.Add(page.m_file, sample.nOffset, sample.nSize);
                    if (sources)
                        sources->AddCopy(chain, page.m_file, sample.nRecord, sample.nOffset, sample.nSize);
                    continue;
                }
                // Every change naming the record is checked against it as it is now.
                const std::vector<unsigned char> bytes = ReadFileBytes(page.m_file, sample.nOffset, sample.nSize);
                // Each change must carry the digest of the record as the input holds it, also when
                // several change the same record; none is checked against the result of the one
                // before.
                const CSha256 now = Sha256Of(bytes);
                bool stale = false;
                for (const size_t c : edit->changes)
                    if (changes[c].sha256 != now) {
                        stale = true;
                        refusals.Add(changes[c].nLine,
                            CCurationText(QT_TRANSLATE_NOOP("Curation",
                                "record %1 of %2 has changed since the change was made: its sha256 is %3, not %4"))
                                .Arg(static_cast<long long>(sample.nRecord))
                                .Arg(DisplayFileName(path))
                                .Arg(QString::fromLatin1(Sha256Hex(now)))
                                .Arg(QString::fromLatin1(Sha256Hex(changes[c].sha256))));
                    }
                // Digests of later records are still checked, but no edit is tried after the first
                // refusal, so at most one "cannot hold" refusal is reported.
                if (stale || refusals.Any())
                    continue; // nothing will be written: the rest is only checked
                if (edit->bDropped) {
                    ++result.nDropped;
                    continue;
                }
                // The changes left nothing to alter, so the record is copied like one no change
                // names.
                if (!edit->label && !edit->lines) {
                    run.Add(page.m_file, sample.nOffset, sample.nSize);
                    if (sources)
                        sources->AddCopy(chain, page.m_file, sample.nRecord, sample.nOffset, sample.nSize);
                    continue;
                }
                std::vector<unsigned char> edited;
                try {
                    edited = EditedRecordBytes(sample, bytes, edit->label, edit->lines);
                } catch (const CTcsValueError& e) {
                    // The edit may combine several changes, so one refusal is given for it, on the
                    // line of the last.
                    refusals.Add(changes[edit->changes.back()].nLine,
                        CCurationText(QT_TRANSLATE_NOOP("Curation", "record %1 of %2 cannot hold the change: %3"))
                            .Arg(static_cast<long long>(sample.nRecord))
                            .Arg(DisplayFileName(path))
                            .Arg(QString::fromStdString(e.what())));
                    continue;
                }
                // run may still hold records that come before this one; they go out first to keep
                // the input's order.
                run.Flush();
                writer.CopyRecord(edited);
                // A record with both a new label and new lines counts in both totals.
                result.nRelabelled += edit->label ? 1 : 0;
                result.nRelined += edit->lines ? 1 : 0;
                if (sources) {
                    // An edited record always carries its digest: its bytes are not its source's.
                    const CSha256 digest = Sha256Of(edited);
                    sources->Add(chain.Origin(sample.nRecord, sample.nOffset), &digest);
                }
            }
            // Bytes are reported as the step since the page before: positions 4000 and then 9000
            // give 4000 and 5000.
            if (report.onProgress) {
                report.onProgress(page.Position() - counted, static_cast<uint64_t>(page.m_nSamples));
                counted = page.Position();
            }
            return true;
        });
        tell(pass.Reader().m_problems);
        // pass ends with this round of the loop, so what run still holds from its file is written
        // now.
        run.Flush();
        // Every record up to the last one was met: what is left names records the file lacks.
        if (edits && editsMet < edits->size())
            for (auto it = edits->upper_bound(lastRecord); it != edits->end(); ++it)
                for (const size_t c : it->second.changes)
                    refusals.Add(changes[c].nLine,
                        CCurationText(QT_TRANSLATE_NOOP("Curation", "%1 has no record %2 (it holds %3)"))
                            .Arg(DisplayFileName(path))
                            .Arg(static_cast<long long>(it->first))
                            .Arg(static_cast<long long>(lastRecord)));
        if (sources && !chain.CheckRecordCount(lastRecord))
            throw std::runtime_error(chain.Unused().toStdString());
        if (report.onFileDone)
            report.onFileDone();
    }
    if (refusals.Any())
        throw CChangesRefused(refusals.Take()); // the writers go without a trace
    // This is the step that keeps the output, so each check that can refuse a change has to come
    // before it. The sources pointer is null when no sources file was asked for.
    CommitWithSources(writer, sources.get(), request.inputs + request.files);
    result.nWritten = writer.RecordsWritten();
    return result;
}
