#include "RecordIndex.h"

#include "ForwardPass.h"

#include <algorithm>
#include <stdexcept>

bool CRecordIndex::Build(const QString& path, const PageCallback& onPage, uint64_t asOfLength)
{
    *this = CRecordIndex();
    CForwardPass pass(CForwardPass::Mode::ForwardOnly);
    CFileException error;
    if (!pass.Open(path, &error))
        throw error;
    m_fileStatus = pass.Reader().m_file.GetStatus();
    pass.ReadHeader();
    pass.ReadAsOfLength(asOfLength);
    // The index is of the file at that length: one that finds it longer has another file.
    m_fileStatus.nSize = std::min(m_fileStatus.nSize, asOfLength);
    m_nFileLength = pass.Reader().m_nFileLength;
    m_nHeaderSize = pass.Reader().m_nHeaderSize;

    const auto takeProblems = [this](const CPageReader& reader) {
        m_problems.insert(m_problems.end(), reader.m_problems.begin(), reader.m_problems.end());
    };
    const bool complete = pass.Run([&](const CPageReader& page) {
        m_pageStarts.push_back(page.Sample(0).nOffset);
        for (int k = 0; k < page.m_nSamples; ++k) {
            const CSampleRef sample = page.Sample(k);
            if (!sample.pProblem)
                m_entries.push_back(CEntry{sample.nRecord, sample.nOffset, sample.nSize});
        }
        m_nRecords += page.m_nSamples;
        if (onPage && !onPage(page))
            return false;
        takeProblems(page);
        return true;
    });
    if (!complete) {
        *this = CRecordIndex();
        return false;
    }
    takeProblems(pass.Reader());
    return true;
}

void CRecordIndex::Restore(std::vector<CEntry> entries, std::vector<uint64_t> pageStarts,
    std::vector<CTcsProblem> problems, int64_t records, int32_t headerSize, const CFileStatus& status)
{
    const uint64_t length = status.nSize;
    uint64_t end = static_cast<uint64_t>(std::max(headerSize, 0));
    int64_t lastRecord = 0;
    for (const CEntry& entry : entries) {
        if (entry.nRecord <= lastRecord || entry.nRecord > records || entry.nOffset < end ||
            entry.nSize > length || entry.nOffset > length - entry.nSize)
            throw std::invalid_argument("the entries of a record index are not in file order inside the file");
        // Records follow one another with no gap: the first begins where the header ends, and
        // each begins where the one before it ends (only damaged ones, not listed, lie between).
        // The first record of a page begins where the page does.
        const bool follows = entry.nRecord == 1 || entry.nRecord == lastRecord + 1;
        const auto page = static_cast<uint64_t>(entry.nRecord - 1) / tcs::kSamplesPerPage;
        const bool pageStart = (entry.nRecord - 1) % tcs::kSamplesPerPage == 0 && page < pageStarts.size();
        if (entry.nSize < CEntry::kEmptyRecordBytes || (follows && entry.nOffset != end) ||
            (pageStart && entry.nOffset != pageStarts[static_cast<size_t>(page)]))
            throw std::invalid_argument("the entries of a record index do not follow one another");
        lastRecord = entry.nRecord;
        end = entry.nOffset + entry.nSize;
    }
    for (size_t p = 0; p < pageStarts.size(); ++p)
        if (pageStarts[p] > length || (p > 0 && pageStarts[p] <= pageStarts[p - 1]))
            throw std::invalid_argument("the page starts of a record index are not in file order inside the file");
    // The header size is the file's first four bytes as they stand: negative in a file that is
    // no TCS file (a JPEG), whose index is as much an index as any damaged file's.
    if (records < 0 || pageStarts.size() > static_cast<uint64_t>(records) / 5 + 1)
        throw std::invalid_argument("a record index counts more pages than records");
    m_entries = std::move(entries);
    m_pageStarts = std::move(pageStarts);
    m_problems = std::move(problems);
    m_nRecords = records;
    m_nFileLength = length;
    m_nHeaderSize = headerSize;
    m_fileStatus = status;
}

void CRecordIndex::LeaveOutEmpty()
{
    // Later entries move up, so afterwards only nRecord tells which record an entry stands for.
    std::erase_if(m_entries, [](const CEntry& entry) { return entry.IsEmpty(); });
}
