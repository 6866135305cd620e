/*
 * Indexes the served files on one background thread while requests already read what has been
 * found. IndexFile gathers samples, labels and decoded text page by page in local batches and
 * publishes each batch under the file's exclusive lock; the readers take the shared lock. Query
 * counts straight through the files when there is no filter, and otherwise takes its positions
 * from Passing, which judges the samples and caches the result. Samples are only ever appended, so
 * a position stays valid once it has been given out. StopIndexing ends the thread and must run
 * before the members go.
 */
#include "ServedData.h"

#include "FileName.h"
#include "ForwardPass.h"
#include "LabelText.h"
#include "WidthForms.h"

#include <algorithm>
#include <exception>
#include <array>

namespace serve {

// One served file and its index. The id and path are set before indexing starts and read without a
// lock; the mutex guards the rest. The vectors may move when a batch is added, so no pointer into
// them may outlive the lock.
struct CServedData::CFile {
    int id = 0;
    QString path;
    mutable std::shared_mutex mutex;
    std::vector<CServedSample> samples;
    std::vector<unsigned char> labels;
    // Every label decoded once, as shown and folded (what the label filters judge), so that a
    // search does not decode a million labels again: sample k's text is text[textAt[k] ..
    // textAt[k + 1]), its folded form the same places of folded (folding keeps the length).
    std::vector<char16_t> text;
    std::vector<char16_t> folded;
    // Starts with a 0, so there is one entry more than there are samples, and the last sample too
    // has an end to read.
    std::vector<uint32_t> textAt {0};
    // The offset of the first sample on each page that holds samples; a page without any adds
    // none, so this can be shorter than the page count.
    std::vector<uint64_t> pageStarts;
    std::vector<CTcsProblem> problems;
    int64_t pages = 0;
    // Reading has ended, whether at the end of the file, at an error or at the size limit.
    bool complete = false;
    QString error;
    tool::CSampleStats stats;
};

namespace {

// How many samples are published at once after the first ones: one lock a page while the first
// grid is being filled, then one for a batch.
constexpr size_t kFirstSamples = 1000;
constexpr size_t kBatchSamples = 8192;
// Files of fewer samples are judged on the calling thread.
constexpr size_t kParallelFrom = 65536;

/// The sample as the filters judge it: fields and label, no pixels. The filters count the lines
/// a record holds; they are given that many (their ends are not kept).
CSampleRef FilterView(const CServedSample& s, const unsigned char* label)
{
    // Static because the returned view points into it after the function has ended; one array
    // serves all calls, since only the span's length differs.
    static const std::array<CGroundTruthLine, CPageReader::kMaxLines> noLines {};
    CSampleRef ref;
    ref.nRecord = s.nRecord;
    ref.nOffset = s.nOffset;
    ref.nWidth = s.nWidth;
    ref.nHeight = s.nHeight;
    ref.nLineCount = s.nLineCount;
    ref.lines = std::span<const CGroundTruthLine>(noLines.data(), static_cast<size_t>(s.LinesHeld()));
    ref.label = std::span<const unsigned char>(label, s.nLabelBytes);
    ref.nSize = s.nSize;
    return ref;
}

} // namespace

CServedData::CServedData(const QStringList& files)
{
    for (const QString& path : files) {
        auto file = std::make_unique<CFile>();
        // The id is the file's place in the list, which is what lets the other methods use it as
        // an index.
        file->id = static_cast<int>(m_files.size());
        file->path = path;
        m_files.push_back(std::move(file));
    }
}

CServedData::~CServedData() { StopIndexing(); }

void CServedData::StartIndexing()
{
    m_thread = std::thread([this] {
        for (auto& file : m_files) {
            // A stop seen between two files leaves the rest unread and the whole not marked
            // complete.
            if (m_stop.load())
                return;
            IndexFile(*file);
        }
        m_complete.store(true);
    });
}

void CServedData::StopIndexing()
{
    // The flag is set before the join, since the thread looks at it after each page and would
    // otherwise read on to the end. A second call finds nothing to join, so the destructor may
    // follow an earlier stop.
    m_stop.store(true);
    if (m_thread.joinable())
        m_thread.join();
}

void CServedData::IndexFile(CFile& file)
{
    CForwardPass pass(CForwardPass::Mode::ForwardOnly);
    CFileException error;
    if (!pass.Open(file.path, &error)) {
        // A file that cannot be opened is complete with no samples and an error, and indexing goes
        // on with the next one.
        std::unique_lock lock(file.mutex);
        file.error = error.ErrorMessage();
        file.complete = true;
        return;
    }
    std::vector<CServedSample> batch;
    std::vector<unsigned char> labels;
    std::vector<char16_t> text, folded;
    std::vector<uint32_t> textEnds; // of each sample of the batch, in the batch's text
    uint64_t textUnits = 0; // of the whole file so far
    uint64_t labelBytes = 0; // of the whole file so far: the samples find their labels by 32-bit places
    std::vector<uint64_t> pageStarts;
    std::vector<CTcsProblem> problems;
    tool::CSampleStats stats;
    int64_t pages = 0;
    // Moves the batch into the file's index and empties the local lists for the next one. All the
    // lists grow under one lock, so a reader sees a sample together with its label and text or not
    // at all.
    const auto publish = [&](bool complete) {
        std::unique_lock lock(file.mutex);
        const uint32_t labelBase = static_cast<uint32_t>(file.labels.size());
        // Places were counted from the start of the batch and become places in the whole file:
        // with 100 label bytes already held, a label at 7 moves to 107. This must come before the
        // labels are appended, while the base is still the old size.
        for (CServedSample& s : batch)
            s.nLabelAt += labelBase;
        file.samples.insert(file.samples.end(), batch.begin(), batch.end());
        file.labels.insert(file.labels.end(), labels.begin(), labels.end());
        const uint32_t textBase = static_cast<uint32_t>(file.text.size());
        // Ends are shifted in the same way: with 100 units held, batch ends 5 and 12 become 105
        // and 112, and the second sample's text is [105, 112).
        for (uint32_t end : textEnds)
            file.textAt.push_back(textBase + end);
        file.text.insert(file.text.end(), text.begin(), text.end());
        file.folded.insert(file.folded.end(), folded.begin(), folded.end());
        file.pageStarts.insert(file.pageStarts.end(), pageStarts.begin(), pageStarts.end());
        file.problems.insert(file.problems.end(), problems.begin(), problems.end());
        file.stats.Merge(stats);
        file.pages = pages;
        file.complete = complete;
        // Raised inside the lock, after the data is in: whoever sees the new count and then takes
        // the lock finds the new samples. Passing relies on this for its cache.
        m_samplesRead.fetch_add(static_cast<int64_t>(batch.size()));
        batch.clear();
        labels.clear();
        text.clear();
        folded.clear();
        textEnds.clear();
        pageStarts.clear();
        problems.clear();
        stats = tool::CSampleStats();
    };
    bool tooLarge = false;
    try {
        pass.Run([&](const CPageReader& page) {
            problems.insert(problems.end(), page.m_problems.begin(), page.m_problems.end());
            pages = page.m_nPage;
            // Checked before the page is taken, with room for a full page of labels and two text
            // units for each label byte, so that no 32-bit place can overflow halfway through a
            // page.
            if (labelBytes + CPageReader::kSampleSlots * CPageReader::kLabelBytes > UINT32_MAX ||
                textUnits + 2 * CPageReader::kSampleSlots * CPageReader::kLabelBytes > UINT32_MAX) {
                tooLarge = true; // some 80 million labels: the rest of the file is not served
                return false;
            }
            for (int k = 0; k < page.m_nSamples; ++k) {
                const CSampleRef sample = page.Sample(k);
                if (k == 0)
                    pageStarts.push_back(sample.nOffset);
                CServedSample s;
                s.nRecord = sample.nRecord;
                s.nOffset = sample.nOffset;
                s.nSize = static_cast<uint32_t>(std::min<uint64_t>(sample.nSize, UINT32_MAX));
                s.nWidth = static_cast<int16_t>(sample.nWidth);
                s.nHeight = static_cast<int16_t>(sample.nHeight);
                s.nLineCount = static_cast<int16_t>(sample.nLineCount);
                s.nLabelBytes = static_cast<uint8_t>(sample.label.size());
                // A place within the batch for now; publish adds the base.
                s.nLabelAt = static_cast<uint32_t>(labels.size());
                s.nFlags = sample.pProblem ? CServedSample::kDamaged : 0;
                labels.insert(labels.end(), sample.label.begin(), sample.label.end());
                labelBytes += sample.label.size();
                const QString shown = LabelToText(sample.label.data(), sample.label.size());
                QString foldedShown = FoldWidth(shown);
                // Text and folded form share their places in textAt, so a differing length would
                // shift every later sample; the unfolded text keeps them in step.
                if (foldedShown.size() != shown.size())
                    foldedShown = shown; // not expected: every fold is one unit for one
                text.insert(text.end(), shown.utf16(), shown.utf16() + shown.size());
                folded.insert(folded.end(), foldedShown.utf16(), foldedShown.utf16() + foldedShown.size());
                textUnits += static_cast<uint64_t>(shown.size());
                textEnds.push_back(static_cast<uint32_t>(text.size()));
                batch.push_back(s);
                stats.AddSample(sample.nWidth, sample.nHeight, sample.nLineCount, sample.label.data(),
                    static_cast<int>(sample.label.size()));
            }
            // The count runs over all files, so only the first samples of the whole server come
            // page by page. With 990 published, a page of 20 makes 1010 and waits until the batch
            // reaches 8192 or the file ends.
            if (m_samplesRead.load() + static_cast<int64_t>(batch.size()) < static_cast<int64_t>(kFirstSamples) ||
                batch.size() >= kBatchSamples)
                publish(false);
            return !m_stop.load();
        });
        const CPageReader& reader = pass.Reader();
        problems.insert(problems.end(), reader.m_problems.begin(), reader.m_problems.end());
    } catch (const CFileException& e) {
        // The samples read before the failure are kept: the error is noted here and the last batch
        // still goes out below.
        std::unique_lock lock(file.mutex);
        file.error = e.ErrorMessage();
    }
    if (tooLarge) {
        std::unique_lock lock(file.mutex);
        // The batch is counted too, because it is not published until the next step.
        file.error = QStringLiteral("served up to record %1: the file holds more labels than the server keeps (4 GiB)")
                         .arg(file.samples.size() + batch.size());
    }
    // Runs on every path that got past opening, even with an empty batch, because it is what marks
    // the file complete.
    publish(true);
}

CServedFileInfo CServedData::FileInfo(int id) const
{
    // An id out of range throws here, as in the other methods that use at(); Find returns nullopt
    // instead.
    const CFile& file = *m_files.at(static_cast<size_t>(id));
    std::shared_lock lock(file.mutex);
    CServedFileInfo info;
    info.id = id;
    info.path = file.path;
    info.name = DisplayFileName(file.path);
    info.samples = static_cast<int64_t>(file.samples.size());
    info.pages = file.pages;
    info.problemCount = static_cast<int64_t>(file.problems.size());
    info.complete = file.complete;
    info.error = file.error;
    return info;
}

std::vector<CTcsProblem> CServedData::Problems(int id) const
{
    const CFile& file = *m_files.at(static_cast<size_t>(id));
    std::shared_lock lock(file.mutex);
    return file.problems;
}

std::vector<uint64_t> CServedData::PageStarts(int id) const
{
    const CFile& file = *m_files.at(static_cast<size_t>(id));
    std::shared_lock lock(file.mutex);
    return file.pageStarts;
}

// No lock is needed: the path does not change after the constructor.
QString CServedData::Path(int id) const { return m_files.at(static_cast<size_t>(id))->path; }

tool::CSampleStats CServedData::Stats() const
{
    tool::CSampleStats all;
    for (const auto& file : m_files) {
        // Files are locked one after another, so during indexing the sum may mix slightly
        // different moments.
        std::shared_lock lock(file->mutex);
        all.Merge(file->stats);
    }
    return all;
}

int64_t CServedData::SamplesRead() const { return m_samplesRead.load(); }

std::optional<CFoundSample> CServedData::Find(int id, int64_t record) const
{
    if (id < 0 || id >= FileCount())
        return std::nullopt;
    const CFile& file = *m_files[static_cast<size_t>(id)];
    std::shared_lock lock(file.mutex);
    // The search needs record numbers in ascending order, the order in which the samples were
    // appended.
    const auto at = std::lower_bound(file.samples.begin(), file.samples.end(), record,
        [](const CServedSample& s, int64_t r) { return s.nRecord < r; });
    if (at == file.samples.end() || at->nRecord != record)
        return std::nullopt;
    CFoundSample found {id, *at, {}};
    // The label is copied out under the lock, so the result stays good when a later batch moves
    // the vectors.
    found.label.assign(file.labels.begin() + at->nLabelAt, file.labels.begin() + at->nLabelAt + at->nLabelBytes);
    return found;
}

// The places of all samples that pass the query, in file and then sample order. Each packs the
// file id above kFileShift bits and the sample's index below them; Query takes them apart again.
std::shared_ptr<const std::vector<uint64_t>> CServedData::Passing(const CSampleQuery& query) const
{
    const QString key = QString::number(query.file) + QLatin1Char('\n') + query.key;
    // Taken before any file is read. A batch that arrives during the search raises the count, so
    // the next request misses this entry and judges again; a count taken afterwards could pass off
    // an incomplete list as current.
    const int64_t read = SamplesRead();
    {
        std::lock_guard lock(m_cacheMutex);
        for (const CCached& c : m_cache)
            if (c.key == key && c.samplesRead == read)
                return c.positions;
    }
    auto positions = std::make_shared<std::vector<uint64_t>>();
    // A label search decodes every label: a large file is judged in parts on a few threads, each
    // part's passing samples kept in order and the parts joined in order.
    const unsigned threads = query.makeFilter ? std::clamp(std::thread::hardware_concurrency(), 1u, 4u) : 1;
    for (const auto& file : m_files) {
        if (query.file >= 0 && file->id != query.file)
            continue;
        // Held until the workers have been joined: they read the file's vectors without taking a
        // lock themselves.
        std::shared_lock lock(file->mutex);
        const uint64_t high = static_cast<uint64_t>(file->id) << kFileShift;
        const size_t n = file->samples.size();
        const auto judge = [&](const tool::CSampleFilter& filter, size_t begin, size_t end, std::vector<uint64_t>& out) {
            for (size_t k = begin; k < end; ++k) {
                const CServedSample& s = file->samples[k];
                if (query.damaged && s.Damaged() != *query.damaged)
                    continue;
                // For a large file this is called from several threads at once and under the
                // file's lock, so keep must bear concurrent calls and must not wait for indexing.
                if (query.keep &&
                    !query.keep(file->id, s.nRecord, std::span(file->labels.data() + s.nLabelAt, s.nLabelBytes)))
                    continue;
                const CSampleRef ref = FilterView(s, file->labels.data() + s.nLabelAt);
                const qsizetype at = file->textAt[k], length = file->textAt[k + 1] - at;
                if (filter.Keeps(ref, QStringView(file->text.data() + at, length),
                        QStringView(file->folded.data() + at, length)))
                    out.push_back(high | k);
            }
        };
        const size_t parts = n < kParallelFrom ? 1 : threads;
        if (parts == 1) {
            judge(query.filter, 0, n, *positions);
            continue;
        }
        std::vector<std::vector<uint64_t>> found(parts);
        std::vector<std::exception_ptr> failed(parts);
        std::vector<std::thread> workers;
        for (size_t p = 0; p < parts; ++p)
            workers.emplace_back([&, p] {
                // A filter may refuse a label (a pattern the engine gives up on): the refusal is
                // the request's, handed to the caller, never the end of the server.
                try {
                    // The bounds meet without gap or overlap even when the division leaves a rest:
                    // 65539 samples in 4 parts end at 16384, 32769, 49154 and 65539. Each worker
                    // writes only its own list, so the lists need no lock.
                    judge(query.makeFilter(), n * p / parts, n * (p + 1) / parts, found[p]);
                } catch (...) {
                    failed[p] = std::current_exception();
                }
            });
        // All are joined before a failure is thrown on, since destroying a thread that is still
        // joinable ends the program.
        for (std::thread& worker : workers)
            worker.join();
        for (const std::exception_ptr& failure : failed)
            if (failure)
                std::rethrow_exception(failure);
        for (const std::vector<uint64_t>& part : found)
            positions->insert(positions->end(), part.begin(), part.end());
    }
    std::lock_guard lock(m_cacheMutex);
    // At most eight results are kept and the oldest goes first. A request still using a dropped
    // one holds it through its shared pointer.
    if (m_cache.size() >= 8)
        m_cache.erase(m_cache.begin());
    m_cache.push_back({key, read, positions});
    return positions;
}

CQueryResult CServedData::Query(const CSampleQuery& query, int64_t from, int64_t count) const
{
    CQueryResult result;
    // Asked before the samples are counted, so a total taken while indexing was still going on is
    // not reported as final.
    result.complete = Complete();
    from = std::max<int64_t>(from, 0);
    count = std::clamp<int64_t>(count, 0, 10000);
    const auto add = [&](const CFile& file, size_t k) {
        const CServedSample& s = file.samples[k];
        CFoundSample found {file.id, s, {}};
        found.label.assign(file.labels.begin() + s.nLabelAt, file.labels.begin() + s.nLabelAt + s.nLabelBytes);
        result.samples.push_back(std::move(found));
    };
    // An empty key means no filter at all: keep, damaged and filter are not looked at, so a query
    // that sets one of them needs a key.
    if (query.key.isEmpty()) { // every sample: positions are counted through the files
        int64_t skipped = 0;
        for (const auto& file : m_files) {
            if (query.file >= 0 && file->id != query.file)
                continue;
            std::shared_lock lock(file->mutex);
            const int64_t n = static_cast<int64_t>(file->samples.size());
            // With files of 100 and 50 samples, from 120 and count 10, the first file gives none
            // and the second gives its samples 20 to 29. The walk goes on after the count is
            // reached, because the total, here 150, needs every file.
            for (int64_t k = std::max<int64_t>(from - skipped, 0);
                 k < n && static_cast<int64_t>(result.samples.size()) < count; ++k)
                add(*file, static_cast<size_t>(k));
            skipped += n;
        }
        result.total = skipped;
        return result;
    }
    const auto positions = Passing(query);
    result.total = static_cast<int64_t>(positions->size());
    for (int64_t k = from; k < result.total && k < from + count; ++k) {
        const uint64_t position = (*positions)[static_cast<size_t>(k)];
        const CFile& file = *m_files[position >> kFileShift];
        // The lock was released after Passing and is taken anew for each sample; the index still
        // names the same sample, since none is removed or reordered.
        std::shared_lock lock(file.mutex);
        add(file, static_cast<size_t>(position & ((uint64_t {1} << kFileShift) - 1)));
    }
    return result;
}

} // namespace serve
