#include "ShuffledSamples.h"

#include "PageReader.h"

#include <algorithm>
#include <stdexcept>

namespace tool {

namespace {

// Files kept open at once: enough for files met again soon, few enough for any limit on
// open files.
constexpr size_t kOpenFiles = 128;

} // namespace

CSampleAddress::CSampleAddress(size_t file, int64_t record, uint64_t offset)
    : m_offset(offset), m_fileAndRecord((uint64_t(file) << 40) | uint64_t(record))
{
    if (file >= kMaxFiles || record < 1 || record > kMaxRecord)
        throw std::length_error("too many files or records to shuffle");
}

uint64_t DrawBelow(std::mt19937_64& generator, uint64_t bound)
{
    // The draws below the largest multiple of bound that fits, so that no remainder comes up
    // more often than another.
    const uint64_t unusable = (0 - bound) % bound;
    for (;;) {
        const uint64_t draw = generator();
        if (draw >= unusable)
            return draw % bound;
    }
}

struct CSampleFetcher::COpenFile {
    size_t file = 0;
    uint64_t lastUse = 0;
    CPageReader reader;
};

CSampleFetcher::CSampleFetcher(const QStringList& files) : m_files(files) { }

CSampleFetcher::~CSampleFetcher() = default;

CPageReader& CSampleFetcher::ReaderFor(size_t file)
{
    ++m_uses;
    for (const std::unique_ptr<COpenFile>& open : m_open)
        if (open->file == file) {
            open->lastUse = m_uses;
            return open->reader;
        }
    if (m_open.size() == kOpenFiles) {
        // The file used least lately is closed.
        const auto oldest = std::min_element(m_open.begin(), m_open.end(),
            [](const auto& a, const auto& b) { return a->lastUse < b->lastUse; });
        m_open.erase(oldest);
    }
    auto open = std::make_unique<COpenFile>();
    open->file = file;
    open->lastUse = m_uses;
    // Only the header: the record wanted is read next, wherever it is.
    CFileException error;
    if (!open->reader.OpenTcsFileHeader(m_files[static_cast<qsizetype>(file)], &error))
        throw error;
    m_open.push_back(std::move(open));
    return m_open.back()->reader;
}

bool CSampleFetcher::Fetch(const CSampleAddress& address, CSampleRef& sample)
{
    CPageReader& reader = ReaderFor(address.File());
    if (!reader.ReadRecordAt(address.Offset(), address.Record()) || reader.m_nSamples < 1)
        return false;
    sample = reader.Sample(0);
    // A reader read at random keeps no page of its own: the record's page is counted here.
    sample.nPage = (sample.nRecord - 1) / tcs::kSamplesPerPage + 1;
    return !sample.pProblem;
}

} // namespace tool
