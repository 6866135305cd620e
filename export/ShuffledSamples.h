#pragma once
// The samples of a data set in a seeded random order, for exports that are read in order (tar
// shards, a database read front to back): every sound sample's address gathered by an index
// pass over each file (no pixels read), shuffled, and read back one record at a time.
// The order depends on the seed alone: std::mt19937_64 is the same generator on every library,
// and the draws below it are ours (a library's distributions may differ from one to another).

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

class CPageReader;
struct CSampleRef;

namespace tool {

/// Where one sample is: its file (in the data set), its record number and where its record
/// begins. 16 bytes, so that the addresses of millions of samples take little memory.
class CSampleAddress {
public:
    static constexpr uint64_t kMaxFiles = uint64_t(1) << 24;
    static constexpr int64_t kMaxRecord = (int64_t(1) << 40) - 1;
    /// file below kMaxFiles, record from 1 to kMaxRecord (std::length_error otherwise).
    CSampleAddress(size_t file, int64_t record, uint64_t offset);
    size_t File() const { return static_cast<size_t>(m_fileAndRecord >> 40); }
    int64_t Record() const { return static_cast<int64_t>(m_fileAndRecord & uint64_t(kMaxRecord)); }
    uint64_t Offset() const { return m_offset; }

private:
    uint64_t m_offset;
    uint64_t m_fileAndRecord;
};

/// A whole number below `bound` (at least 1) from the generator, every one as likely.
uint64_t DrawBelow(std::mt19937_64& generator, uint64_t bound);

/// Puts the items in the random order that `seed` chooses (Fisher-Yates).
template <typename T> void ShuffleWithSeed(std::vector<T>& items, uint64_t seed)
{
    std::mt19937_64 generator(seed);
    for (size_t k = items.size(); k > 1; --k)
        std::swap(items[k - 1], items[DrawBelow(generator, k)]);
}

/// Reads the samples at their addresses, in any order, keeping a few files open.
class CSampleFetcher {
public:
    explicit CSampleFetcher(const QStringList& files);
    ~CSampleFetcher();
    CSampleFetcher(const CSampleFetcher&) = delete;
    CSampleFetcher& operator=(const CSampleFetcher&) = delete;
    /// The sample at the address, with its pixels; valid until the next call. False when the
    /// record is no longer there or no longer sound (the file changed since its index pass); a
    /// file that cannot be read throws CFileException.
    bool Fetch(const CSampleAddress& address, CSampleRef& sample);

private:
    struct COpenFile;
    CPageReader& ReaderFor(size_t file);

    const QStringList m_files;
    std::vector<std::unique_ptr<COpenFile>> m_open;
    uint64_t m_uses = 0;
};

} // namespace tool
