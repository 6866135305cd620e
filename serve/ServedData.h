#pragma once
// The files a server serves and what it knows of them: every sample's place and fields (no
// pixels), each file's pages, problems and statistics. A thread of its own reads the files in the
// background, one pass each without pixels, and publishes what it has read as it goes, so that
// the first samples can be served while the rest of a large file is still being read.

#include "SampleFilter.h"
#include "SampleStats.h"

#include "PageReader.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <span>
#include <thread>
#include <vector>

namespace serve {

/// One sample as the index keeps it: 32 bytes, its label kept apart in the file's label bytes.
struct CServedSample {
    int64_t nRecord = 0;
    uint64_t nOffset = 0;
    uint32_t nSize = 0; ///< bytes of the record in the file (a record is at most about 1 GiB)
    uint32_t nLabelAt = 0; ///< where its label bytes begin in the file's label store
    int16_t nWidth = 0;
    int16_t nHeight = 0;
    int16_t nLineCount = 0; ///< as read
    uint8_t nLabelBytes = 0;
    uint8_t nFlags = 0;

    static constexpr uint8_t kDamaged = 1;
    bool Damaged() const { return nFlags & kDamaged; }
    /// The ground-truth lines the record holds (a negative count holds none).
    int LinesHeld() const { return nLineCount < 0 ? 0 : std::min<int>(nLineCount, CPageReader::kMaxLines); }
};

/// What a file holds, as far as it has been read.
struct CServedFileInfo {
    int id = 0;
    QString path;
    QString name; ///< as messages show it
    int64_t samples = 0;
    int64_t pages = 0;
    int64_t problemCount = 0;
    bool complete = false;
    QString error; ///< the file cannot be read: why
};

/// A sample found by a query: the file's id, and the sample with its label.
struct CFoundSample {
    int file = 0;
    CServedSample sample;
    std::vector<unsigned char> label;
};

/// The samples that pass a query, and how many do in all (of those read so far).
struct CQueryResult {
    int64_t total = 0;
    bool complete = false; ///< every file has been read: total is final
    std::vector<CFoundSample> samples;
};

/// A query: the select filters, a file (or every file), damaged samples only or none of them.
struct CSampleQuery {
    int file = -1; ///< -1: every file, in order
    tool::CSampleFilter filter;
    /// Makes a filter of its own for each thread that judges samples (a filter's pattern is not
    /// to be shared between threads); without it, `filter` on one thread.
    std::function<tool::CSampleFilter()> makeFilter;
    std::optional<bool> damaged;
    /// Another test of a sample by its file's id, record number and label bytes (what the
    /// changes and the predictions say). Called with the file's samples locked: it may not ask
    /// this data for anything.
    std::function<bool(int file, int64_t record, std::span<const unsigned char> label)> keep;
    QString key; ///< the query's text, for the cache of results; empty for no filter at all
};

class CServedData {
public:
    explicit CServedData(const QStringList& files);
    ~CServedData();
    CServedData(const CServedData&) = delete;
    CServedData& operator=(const CServedData&) = delete;

    /// Starts reading the files on a thread of its own.
    void StartIndexing();
    /// Stops reading (at the next page) and waits for the thread.
    void StopIndexing();
    /// True once every file has been read.
    bool Complete() const { return m_complete.load(); }

    int FileCount() const { return static_cast<int>(m_files.size()); }
    CServedFileInfo FileInfo(int id) const;
    std::vector<CTcsProblem> Problems(int id) const;
    std::vector<uint64_t> PageStarts(int id) const;
    tool::CSampleStats Stats() const;
    QString Path(int id) const;

    /// The sample of that record number, once it has been read.
    std::optional<CFoundSample> Find(int id, int64_t record) const;
    /// `count` samples from position `from` (0 the first) of those that pass.
    CQueryResult Query(const CSampleQuery& query, int64_t from, int64_t count) const;

private:
    struct CFile;
    void IndexFile(CFile& file);
    /// Positions of the samples that pass (file in the high bits), computed or from the cache.
    std::shared_ptr<const std::vector<uint64_t>> Passing(const CSampleQuery& query) const;
    int64_t SamplesRead() const;

    std::vector<std::unique_ptr<CFile>> m_files;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_complete{false};
    std::atomic<int64_t> m_samplesRead{0};

    struct CCached {
        QString key;
        int64_t samplesRead = 0;
        std::shared_ptr<const std::vector<uint64_t>> positions;
    };
    mutable std::mutex m_cacheMutex;
    mutable std::vector<CCached> m_cache;
};

/// Positions of passing samples: the file's id above bit 40, the sample's index below.
constexpr int kFileShift = 40;

} // namespace serve
