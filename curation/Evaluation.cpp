/*
 * Scores predicted texts against the labels of TCS files and writes the result as JSON. Threads
 * first read the files into compact entries, one file at a time each; MatchFile then merges each
 * file's entries with its run of the sorted predictions, giving jobs to align, unmatched
 * predictions and counts of samples without one. Threads align the jobs in slices, each counting
 * into its own CPartial without locks, and the partials are merged and sorted at the end. Jobs and
 * results point into the predictions instead of copying them, so the predictions must outlive the
 * evaluation.
 */
#include "Evaluation.h"

#include "FileName.h"
#include "ForwardPass.h"
#include "LabelText.h"
#include "Translation.h"
#include "WidthForms.h"

#include <QJsonArray>

#include <algorithm>
#include <atomic>
#include <exception>
#include <thread>
#include <unordered_map>

// In English: reports on standard output and JSON are for scripts.
const char kAlignmentRule[] =
    ("least edits (a substitution, deletion or insertion costs 1); of those, the one with the most "
     "correct characters; of those, reading from the start, characters paired where they can be, "
     "and a deletion before an insertion");

namespace {

// The most problems kept for one file. Counting goes on beyond it: a file with 12,000 problems
// keeps 10,000 and reports 12,000 in nProblems.
constexpr size_t kListedProblems = 10000;

// With nothing to divide by there is no rate, which is not the same as a rate of 0; the JSON shows
// it as null.
std::optional<double> Share(int64_t part, int64_t whole)
{
    if (whole == 0)
        return std::nullopt;
    return static_cast<double>(part) / static_cast<double>(whole);
}

/// A sound sample with a prediction, waiting to be aligned.
struct CJob {
    uint32_t nFile = 0;
    int64_t nRecord = 0;
    uint64_t nOffset = 0;
    uint64_t nSize = 0;
    uint32_t nLabelStart = 0; ///< its label's bytes (GB 2312, normalized), in the file's `labels`
    uint32_t nLabelLength = 0;
    // Points into the caller's predictions, which also hold the predicted text.
    const CPrediction* pPrediction = nullptr;
};

/// The label of a job as shown.
std::u32string LabelText(const std::string& labels, const CJob& job)
{
    return LabelToText(
        reinterpret_cast<const unsigned char*>(labels.data()) + job.nLabelStart, job.nLabelLength)
        .toStdU32String();
}

/// The text made the form it is compared in: folded unless strict.
void MakeComparedForm(std::u32string& text, bool strictWidth)
{
    // Characters are replaced one for one, so folding does not change a text's length.
    if (!strictWidth)
        for (char32_t& c : text)
            c = FoldWidth(c);
}

/// What matching one file's samples with their predictions gives.
struct CFileJobs {
    std::vector<CJob> jobs;
    /// The file's label bytes, which the jobs' labels are in: decoded by the threads that align
    /// them.
    const std::string* labels = nullptr;
    CRates unpredicted; ///< counts only nUnpredicted
    // Keyed by the label's length in characters, like CEvaluation's byLength, which these counts
    // are added to.
    std::map<int32_t, int64_t> unpredictedByLength;
    std::vector<CUnmatchedPrediction> unmatched;
};

void ReadFile(const QString& path, CLabelledFile& out)
{
    CForwardPass pass(CForwardPass::Mode::ForwardOnly);
    CFileException error;
    if (!pass.Open(path, &error))
        throw error;
    // The total grows by the full number even when the list is full.
    auto keepProblems = [&out](const std::vector<CTcsProblem>& problems) {
        for (const CTcsProblem& p : problems)
            if (out.problems.size() < kListedProblems)
                out.problems.push_back(p);
        out.nProblems += static_cast<int64_t>(problems.size());
    };
    pass.Run([&](const CPageReader& page) {
        keepProblems(page.m_problems);
        for (int k = 0; k < page.m_nSamples; ++k) {
            const CSampleRef sample = page.Sample(k);
            CLabelledFile::CEntry entry;
            entry.nRecord = sample.nRecord;
            entry.nOffset = sample.nOffset;
            entry.nSize = sample.nSize;
            // Damaged samples are entered too, so that a prediction for one can be told from a
            // prediction for a record that does not exist.
            entry.bDamaged = sample.pProblem != nullptr;
            // All labels of a file are joined in one string, and an entry keeps only where its
            // label starts and how long it is. This saves an allocation for each sample.
            entry.nLabelStart = static_cast<uint32_t>(out.labels.size());
            // The length has to fit in a byte, so it is cut at 255. The append below uses the cut
            // length, which keeps the starts of later labels right.
            entry.nLabelLength = static_cast<uint8_t>(std::min<size_t>(sample.label.size(), 255));
            out.labels.append(reinterpret_cast<const char*>(sample.label.data()), entry.nLabelLength);
            out.entries.push_back(entry);
        }
        return true;
    });
    // Takes what the reader still holds as problems once the run is over.
    keepProblems(pass.Reader().m_problems);
}

/// The file's sound samples each with its prediction, the predictions that name no sound
/// sample, and the samples without one.
void MatchFile(const CLabelledFile& file, uint32_t nFile, const CPrediction* first, const CPrediction* last,
    CFileJobs& out)
{
    // Only a pointer is kept, so the samples must stay in place until the last label is decoded.
    out.labels = &file.labels;
    // A merge of two lists that both rise by record number. With records 1, 2 (damaged) and 3 and
    // predictions for 2, 3 and 5, record 1 counts as unpredicted, 2 gives DamagedRecord, 3 becomes
    // a job and 5 gives NoSuchRecord.
    const CPrediction* next = first;
    for (const CLabelledFile::CEntry& sample : file.entries) {
        // Predictions for records before this one name records that are not there.
        for (; next != last && next->nRecord < sample.nRecord; ++next)
            out.unmatched.push_back({CUnmatchedPrediction::Why::NoSuchRecord, next});
        const bool predicted = next != last && next->nRecord == sample.nRecord;
        // A damaged sample is never scored, and without a prediction it is not counted as
        // unpredicted either.
        if (sample.bDamaged) {
            if (predicted)
                out.unmatched.push_back({CUnmatchedPrediction::Why::DamagedRecord, next++});
            continue;
        }
        if (!predicted) {
            const QString label =
                LabelToText(reinterpret_cast<const unsigned char*>(file.labels.data()) + sample.nLabelStart,
                    sample.nLabelLength);
            ++out.unpredicted.nUnpredicted;
            // The length is taken after decoding and in UTF-32, so a two-byte code counts as one
            // character, as it does in the aligned text.
            ++out.unpredictedByLength[static_cast<int32_t>(label.toStdU32String().size())];
            continue;
        }
        CJob job;
        job.nFile = nFile;
        job.nRecord = sample.nRecord;
        job.nOffset = sample.nOffset;
        job.nSize = sample.nSize;
        job.nLabelStart = sample.nLabelStart;
        job.nLabelLength = sample.nLabelLength;
        job.pPrediction = next++;
        out.jobs.push_back(job);
    }
    for (; next != last; ++next)
        out.unmatched.push_back({CUnmatchedPrediction::Why::NoSuchRecord, next});
}

/// Runs work(worker) for workers 0 to threads - 1, each on a thread of its own (0 on the caller's),
/// and raises the first failure once all have ended; `stop` is called where one fails, so that
/// the others take no more work.
template <class Work, class Stop> void OnThreads(size_t threads, const Work& work, const Stop& stop)
{
    // One slot for each worker, so that failures are stored without a lock.
    std::vector<std::exception_ptr> failures(threads);
    // An exception that left a std::thread's function would end the program, so each is caught
    // here and carried over to the caller.
    const auto guarded = [&](size_t worker) {
        try {
            work(worker);
        } catch (...) {
            failures[worker] = std::current_exception();
            stop();
        }
    };
    std::vector<std::thread> workers;
    for (size_t t = 1; t < threads; ++t)
        workers.emplace_back(guarded, t);
    // The caller works as worker 0, so with one thread no other is started.
    guarded(0);
    // All threads must have ended before anything is thrown, since they use objects on the
    // caller's stack.
    for (std::thread& w : workers)
        w.join();
    // The first failure is the one with the lowest worker number, not the earliest in time.
    for (const std::exception_ptr& failure : failures)
        if (failure)
            std::rethrow_exception(failure);
}

/// Which sample is worse: more errors (or a lower score), then the earlier one in the files.
struct CWorseFirst {
    CEvaluationOptions::WorstBy by;
    bool operator()(const CJudgedSample& a, const CJudgedSample& b) const
    {
        const bool aScore = a.pPrediction->bHasScore, bScore = b.pPrediction->bHasScore;
        if (by == CEvaluationOptions::WorstBy::Score) {
            // When ordering by score, samples that have one come before those that have none,
            // whatever their errors.
            if (aScore != bScore)
                return aScore;
            if (aScore && a.pPrediction->score != b.pPrediction->score)
                return a.pPrediction->score < b.pPrediction->score;
        }
        if (a.counts.Errors() != b.counts.Errors())
            return a.counts.Errors() > b.counts.Errors();
        if (aScore && bScore && a.pPrediction->score != b.pPrediction->score)
            return a.pPrediction->score < b.pPrediction->score;
        // File and record settle what is left, so that samples with equal errors and scores come
        // in the order of the files, whichever thread aligned them.
        if (a.nFile != b.nFile)
            return a.nFile < b.nFile;
        return a.nRecord < b.nRecord;
    }
};

/// What one thread counts of the samples it aligns.
struct CPartial {
    CRates total;
    std::vector<CRates> byFile;
    std::map<int32_t, CRates> byLength;
    std::unordered_map<uint64_t, int64_t> confusions;
    std::vector<CJudgedSample> worst;
    std::vector<CJudgedSample> samples;
};

// Packs the pair in one key, the true character in the upper 32 bits: U+4E00 read as U+4E8C gives
// 0x00004E0000004E8C. Evaluate takes the key apart again in the same way.
uint64_t ConfusionKey(const CEdit& e) { return uint64_t{e.truth} << 32 | e.predicted; }

/// Keeps the `count` worst of `samples`, the worst first.
void KeepWorst(std::vector<CJudgedSample>& samples, size_t count, const CWorseFirst& worse)
{
    // nth_element moves the worst `count` to the front without ordering them, so only those are
    // sorted, not the whole list. A count of 0 empties the list.
    if (samples.size() > count) {
        std::nth_element(
            samples.begin(), samples.begin() + static_cast<ptrdiff_t>(count), samples.end(), worse);
        samples.resize(count);
    }
    std::sort(samples.begin(), samples.end(), worse);
}

} // namespace

// Adds one aligned sample. Samples without a prediction do not come through here, so they are in
// neither nSamples nor nCharacters and lower no rate.
void CRates::Add(const CAlignmentCounts& counts)
{
    ++nSamples;
    nExact += counts.Errors() == 0;
    nCharacters += counts.nTruth;
    nSubstituted += counts.nSubstituted;
    nDeleted += counts.nDeleted;
    nInserted += counts.nInserted;
}

void CRates::Merge(const CRates& other)
{
    nSamples += other.nSamples;
    nExact += other.nExact;
    nUnpredicted += other.nUnpredicted;
    nCharacters += other.nCharacters;
    nSubstituted += other.nSubstituted;
    nDeleted += other.nDeleted;
    nInserted += other.nInserted;
}

// Insertions count against this rate, so it can fall below 0: a label of 2 characters with 5
// inserted gives (2 - 5) / 2 = -1.5.
std::optional<double> CRates::AccurateRate() const
{
    return Share(nCharacters - nSubstituted - nDeleted - nInserted, nCharacters);
}
// Leaves insertions out. For 10 characters with 1 substituted, 1 deleted and 2 inserted, this is
// 0.8, the accurate rate 0.6 and the error rate 0.4.
std::optional<double> CRates::CorrectRate() const
{
    return Share(nCharacters - nSubstituted - nDeleted, nCharacters);
}
std::optional<double> CRates::ErrorRate() const
{
    return Share(nSubstituted + nDeleted + nInserted, nCharacters);
}
std::optional<double> CRates::ExactShare() const { return Share(nExact, nSamples); }

QString CUnmatchedPrediction::English(const QStringList& files) const
{
    const CPrediction& p = *pPrediction;
    // kOtherFile is no index into `files`; such a prediction carries the name it was given with.
    const QString name = DisplayFileName(p.nFile == kOtherFile ? p.otherFile : files[p.nFile]);
    switch (why) {
    case Why::NoSuchFile:
        return QStringLiteral("line %1: %2 is not one of the files given").arg(p.nLine).arg(name);
    case Why::DamagedRecord:
        return QStringLiteral("line %1: record %2 of %3 is damaged").arg(p.nLine).arg(p.nRecord).arg(name);
    case Why::NoSuchRecord:
        break;
    }
    return QStringLiteral("line %1: %2 has no record %3").arg(p.nLine).arg(name).arg(p.nRecord);
}

// The same cases as English, but translated, and for a damaged record it adds that the prediction
// is left out. A new case has to be added to both.
QString CUnmatchedPrediction::Shown(const QStringList& files) const
{
    const CPrediction& p = *pPrediction;
    const QString name = DisplayFileName(p.nFile == kOtherFile ? p.otherFile : files[p.nFile]);
    switch (why) {
    case Why::NoSuchFile:
        return Translate("Evaluation", "line %1: %2 is not one of the files given").arg(p.nLine).arg(name);
    case Why::DamagedRecord:
        return Translate("Evaluation", "line %1: record %2 of %3 is damaged; its prediction is left out")
            .arg(p.nLine)
            .arg(p.nRecord)
            .arg(name);
    case Why::NoSuchRecord:
        break;
    }
    return Translate("Evaluation", "line %1: %2 has no record %3").arg(p.nLine).arg(name).arg(p.nRecord);
}

CLabelledSamples ReadLabelledSamples(const QStringList& files, int threads)
{
    const size_t fileCount = static_cast<size_t>(files.size());
    CLabelledSamples read(fileCount);
    // The counter hands each file to exactly one worker, which writes only to that file's slot, so
    // no lock is needed. Setting it to fileCount after a failure leaves nothing more to take.
    std::atomic<size_t> nextFile{0};
    OnThreads(
        std::min<size_t>(static_cast<size_t>(std::max(1, threads)), std::max<size_t>(1, fileCount)),
        [&](size_t) {
            for (size_t k; (k = nextFile++) < fileCount;)
                ReadFile(files[static_cast<qsizetype>(k)], read[k]);
        },
        [&] { nextFile = fileCount; });
    return read;
}

CEvaluation Evaluate(
    const QStringList& files, const CPredictions& predictions, const CEvaluationOptions& options)
{
    // Callers that evaluate the same files several times can read the samples once and use the
    // other overload.
    return Evaluate(files, ReadLabelledSamples(files, options.nThreads), predictions, options);
}

CEvaluation Evaluate(const QStringList& files, const CLabelledSamples& samples,
    const CPredictions& predictions, const CEvaluationOptions& options)
{
    const int threads = std::max(1, options.nThreads);
    const size_t fileCount = static_cast<size_t>(files.size());
    // Samples are matched to files by position alone, so the two lists must at least be equally
    // long.
    if (samples.size() != fileCount)
        throw std::invalid_argument("the samples of other files");

    // Each file's predictions: a run of the sorted items.
    std::vector<std::pair<const CPrediction*, const CPrediction*>> runs(fileCount);
    const CPrediction* items = predictions.items.data();
    const CPrediction* end = items + predictions.items.size();
    // Relies on the items being grouped by file. Each run is a half-open range, and a file without
    // predictions keeps the null pair it started with, which MatchFile takes as empty.
    for (const CPrediction* p = items; p != end;) {
        const CPrediction* q = p;
        while (q != end && q->nFile == p->nFile)
            ++q;
        // Predictions for files that were not given get no run; they are reported as NoSuchFile
        // further down.
        if (p->nFile < fileCount)
            runs[p->nFile] = {p, q};
        p = q;
    }

    // Each file's samples with the predictions that go with them.
    std::vector<CFileJobs> read(fileCount);
    for (size_t k = 0; k < fileCount; ++k)
        MatchFile(samples[k], static_cast<uint32_t>(k), runs[k].first, runs[k].second, read[k]);

    // Every job aligned, in slices of the whole taken by the threads in turn.
    size_t jobCount = 0;
    for (const CFileJobs& f : read)
        jobCount += f.jobs.size();
    // One for each thread, so that counting needs no lock.
    std::vector<CPartial> partials(static_cast<size_t>(threads));
    const CWorseFirst worse{options.worstBy};
    {
        // A flat list over all files, so that one large file is shared among the threads as well.
        // The pointers stay good because `read` is not changed after this.
        std::vector<const CJob*> jobs;
        std::vector<const std::string*> labels;
        jobs.reserve(jobCount);
        for (const CFileJobs& f : read)
            for (const CJob& job : f.jobs) {
                jobs.push_back(&job);
                labels.push_back(f.labels);
            }
        constexpr size_t kSlice = 4096;
        // Start of the next slice. With 10,000 jobs the slices start at 0, 4096 and 8192, the last
        // holding 1808; a worker that gets a start past the end stops.
        std::atomic<size_t> nextSlice{0};
        OnThreads(
            static_cast<size_t>(threads),
            [&](size_t worker) {
                CPartial& partial = partials[worker];
                // Done before any slice is taken, because the merge below indexes every file even
                // for a worker that found no work.
                partial.byFile.resize(fileCount);
                std::vector<CEdit> edits;
                // Declared outside the loops so that their memory is used again from job to job.
                std::u32string truth, predicted;
                for (size_t from; (from = nextSlice.fetch_add(kSlice)) < jobs.size();) {
                    for (size_t k = from; k < std::min(jobs.size(), from + kSlice); ++k) {
                        const CJob& job = *jobs[k];
                        truth = LabelText(*labels[k], job);
                        // Both texts get the same treatment, or differences in width alone would
                        // count as errors.
                        MakeComparedForm(truth, options.bStrictWidth);
                        predicted.assign(predictions.Text(*job.pPrediction));
                        MakeComparedForm(predicted, options.bStrictWidth);
                        edits.clear();
                        const CAlignmentCounts counts = Align(truth, predicted, &edits);
                        partial.total.Add(counts);
                        partial.byFile[job.nFile].Add(counts);
                        // Grouped by the length of the label, not of the prediction.
                        partial.byLength[counts.nTruth].Add(counts);
                        for (const CEdit& e : edits)
                            ++partial.confusions[ConfusionKey(e)];
                        // Without a list to fill, the counts above are all that is needed of the
                        // sample.
                        if (options.nWorst == 0 && !options.bKeepSamples)
                            continue;
                        CJudgedSample judged;
                        judged.nFile = job.nFile;
                        judged.nRecord = job.nRecord;
                        judged.nOffset = job.nOffset;
                        judged.nSize = job.nSize;
                        judged.counts = counts;
                        judged.pPrediction = job.pPrediction;
                        if (options.bKeepSamples)
                            partial.samples.push_back(judged);
                        if (options.nWorst > 0) {
                            partial.worst.push_back(judged);
                            // Trimming only now and then keeps memory bounded at little cost. With
                            // nWorst 100 the list is cut at 4296 entries back to 100, so at least
                            // 4196 samples are added between two cuts. A sample outside its own
                            // thread's worst 100 cannot be among the worst 100 of all.
                            if (partial.worst.size() >= 2 * options.nWorst + kSlice)
                                KeepWorst(partial.worst, options.nWorst, worse);
                        }
                    }
                }
                KeepWorst(partial.worst, options.nWorst, worse);
            },
            [&] { nextSlice = jobs.size(); });
    }

    CEvaluation result;
    result.byFile.resize(fileCount);
    result.problems.resize(fileCount);
    std::unordered_map<uint64_t, int64_t> confusions;
    for (CPartial& partial : partials) {
        result.total.Merge(partial.total);
        for (size_t k = 0; k < fileCount; ++k)
            result.byFile[k].Merge(partial.byFile[k]);
        for (const auto& [length, rates] : partial.byLength)
            result.byLength[length].Merge(rates);
        for (const auto& [key, count] : partial.confusions)
            confusions[key] += count;
        result.worst.insert(result.worst.end(), partial.worst.begin(), partial.worst.end());
        result.samples.insert(result.samples.end(), partial.samples.begin(), partial.samples.end());
        // Frees this thread's lists before the next one's are copied.
        partial = CPartial();
    }
    for (size_t k = 0; k < fileCount; ++k) {
        CFileJobs& f = read[k];
        // Samples without a prediction were counted during matching, outside the threads, and are
        // added here to the total, the file and the length. A length that only such samples have
        // gets a row with no samples and so no rates.
        result.total.nUnpredicted += f.unpredicted.nUnpredicted;
        result.byFile[k].nUnpredicted += f.unpredicted.nUnpredicted;
        for (const auto& [length, count] : f.unpredictedByLength)
            result.byLength[length].nUnpredicted += count;
        result.unmatched.insert(result.unmatched.end(), f.unmatched.begin(), f.unmatched.end());
        result.problems[k] = samples[k].problems;
        result.nProblems += samples[k].nProblems;
    }
    for (const CPrediction* p = items; p != end; ++p)
        if (p->nFile == kOtherFile)
            result.unmatched.push_back({CUnmatchedPrediction::Why::NoSuchFile, p});
    // Gathered by file and reason until now; sorting puts them back in the order of the prediction
    // lines.
    std::sort(result.unmatched.begin(), result.unmatched.end(),
        [](const CUnmatchedPrediction& a, const CUnmatchedPrediction& b) {
            return a.pPrediction->nLine < b.pPrediction->nLine;
        });

    for (const auto& [key, count] : confusions)
        result.confusions.push_back(
            {static_cast<char32_t>(key >> 32), static_cast<char32_t>(key & 0xFFFFFFFFu), count});
    // The hash map gives its entries in no fixed order. Comparing count, then both characters,
    // leaves no ties, so that the same input gives the same list.
    std::sort(
        result.confusions.begin(), result.confusions.end(), [](const CConfusion& a, const CConfusion& b) {
            if (a.nCount != b.nCount)
                return a.nCount > b.nCount;
            if (a.truth != b.truth)
                return a.truth < b.truth;
            return a.predicted < b.predicted;
        });

    // The list now holds each thread's worst, for example 4 times 100; the worst 100 of all are
    // among them.
    KeepWorst(result.worst, options.nWorst, worse);
    // Which thread took which slice varies from run to run, so the order of the files has to be
    // restored.
    std::sort(
        result.samples.begin(), result.samples.end(), [](const CJudgedSample& a, const CJudgedSample& b) {
            return a.nFile != b.nFile ? a.nFile < b.nFile : a.nRecord < b.nRecord;
        });
    // The texts of the samples handed out: the label as shown, the prediction as given.
    auto fillTexts = [&](std::vector<CJudgedSample>& judged) {
        for (CJudgedSample& s : judged) {
            const CFileJobs& f = read[s.nFile];
            // Jobs were made in rising record order, so a binary search finds the one this sample
            // came from; it is there because each judged sample was made from a job.
            const auto job = std::lower_bound(f.jobs.begin(), f.jobs.end(), s.nRecord,
                [](const CJob& j, int64_t record) { return j.nRecord < record; });
            // Decoded again from the bytes, because the text that was aligned may have been
            // folded. Doing it here spares the samples that were not kept.
            s.label = QString::fromStdU32String(LabelText(*f.labels, *job));
            s.predicted = QString::fromStdU32String(std::u32string(predictions.Text(*s.pPrediction)));
        }
    };
    fillTexts(result.worst);
    fillTexts(result.samples);
    return result;
}

QString ConfusionText(char32_t c)
{
    // 0 stands for no character, the empty side of a deletion or an insertion, and gives an empty
    // string.
    if (c == 0)
        return QString();
    return QString::fromStdU32String(std::u32string(1, c));
}

namespace {

// A default QJsonValue is null, so a missing rate stays apart from 0.
QJsonValue Rate(std::optional<double> rate) { return rate ? QJsonValue(*rate) : QJsonValue(); }

QJsonObject RatesJson(const CRates& r)
{
    return QJsonObject{
        {QStringLiteral("samples"), static_cast<qint64>(r.nSamples)},
        {QStringLiteral("characters"), static_cast<qint64>(r.nCharacters)},
        {QStringLiteral("ar"), Rate(r.AccurateRate())},
        {QStringLiteral("cr"), Rate(r.CorrectRate())},
        {QStringLiteral("cer"), Rate(r.ErrorRate())},
        {QStringLiteral("exact"), Rate(r.ExactShare())},
        {QStringLiteral("unpredicted"), static_cast<qint64>(r.nUnpredicted)},
        {QStringLiteral("substituted"), static_cast<qint64>(r.nSubstituted)},
        {QStringLiteral("deleted"), static_cast<qint64>(r.nDeleted)},
        {QStringLiteral("inserted"), static_cast<qint64>(r.nInserted)},
    };
}

} // namespace

QJsonObject EvaluationJson(const CEvaluation& evaluation, const QStringList& files, size_t confusionCount)
{
    QJsonObject object = RatesJson(evaluation.total);
    QJsonObject byFile, byLength;
    for (qsizetype k = 0; k < files.size(); ++k)
        byFile.insert(DisplayFileName(files[k]), RatesJson(evaluation.byFile[static_cast<size_t>(k)]));
    // JSON keys are strings and QJsonObject sorts them as such, so "10" comes before "2"; a script
    // that wants the lengths in order must sort them as numbers.
    for (const auto& [length, rates] : evaluation.byLength)
        byLength.insert(QString::number(length), RatesJson(rates));
    QJsonArray confusions;
    // The confusions are sorted by count already, so cutting the list keeps the most frequent
    // ones.
    for (size_t k = 0; k < std::min(confusionCount, evaluation.confusions.size()); ++k) {
        const CConfusion& c = evaluation.confusions[k];
        confusions.append(
            QJsonArray{ConfusionText(c.truth), ConfusionText(c.predicted), static_cast<qint64>(c.nCount)});
    }
    QJsonArray unmatched;
    // The reasons are fixed English words that scripts can compare, apart from the sentences that
    // English and Shown make.
    for (const CUnmatchedPrediction& u : evaluation.unmatched) {
        const CPrediction& p = *u.pPrediction;
        unmatched.append(QJsonObject{{QStringLiteral("line"), static_cast<qint64>(p.nLine)},
            {QStringLiteral("file"), DisplayFileName(p.nFile == kOtherFile ? p.otherFile : files[p.nFile])},
            {QStringLiteral("record"), static_cast<qint64>(p.nRecord)},
            {QStringLiteral("what"),
                u.why == CUnmatchedPrediction::Why::NoSuchFile ? QStringLiteral("not one of the files given")
                    : u.why == CUnmatchedPrediction::Why::DamagedRecord ? QStringLiteral("damaged record")
                                                                        : QStringLiteral("no such record")}});
    }
    QJsonArray problems;
    // Lists the problems that were kept, which for a file over the limit are fewer than nProblems
    // counts.
    for (qsizetype k = 0; k < files.size(); ++k)
        for (const CTcsProblem& p : evaluation.problems[static_cast<size_t>(k)])
            problems.append(QJsonObject{{QStringLiteral("file"), DisplayFileName(files[k])},
                {QStringLiteral("record"), static_cast<qint64>(p.nRecord)},
                {QStringLiteral("offset"), static_cast<qint64>(p.nOffset)},
                {QStringLiteral("what"), p.strWhat}});
    object.insert(QStringLiteral("by_file"), byFile);
    object.insert(QStringLiteral("by_length"), byLength);
    object.insert(QStringLiteral("confusions"), confusions);
    object.insert(QStringLiteral("unmatched"), unmatched);
    object.insert(QStringLiteral("problems"), problems);
    // States the rule along with the numbers, since the split into substitutions, deletions and
    // insertions depends on which of several equally short alignments is chosen.
    object.insert(QStringLiteral("alignment"), QString::fromLatin1(kAlignmentRule));
    return object;
}
