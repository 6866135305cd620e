#pragma once
// Where every record of a TCS file begins, so that any sample is one seek and one read away
// (CPageReader::ReadRecordAt). Built by the forward pass that passes over pixel bytes
// (CForwardPass), on a file handle of its own; the viewer's paging never builds it.

#include "ForwardPass.h"

#include <cstdint>
#include <vector>

class CRecordIndex {
public:
    /// One sound record: a record with no problem.
    struct CEntry {
        int64_t nRecord = 0; ///< record number, counted from 1 over every record of the file
        uint64_t nOffset = 0; ///< byte offset of the record
        uint64_t nSize = 0; ///< the bytes it takes in the file

        /// The size of a record that holds nothing: no lines, no label units, no pixels (its
        /// record words, line count, label length, height and width alone). A file padded with
        /// zero bytes reads as a run of such records.
        static constexpr uint64_t kEmptyRecordBytes = 4 + 2 + 2 + 4;
        bool IsEmpty() const { return nSize == kEmptyRecordBytes; }
    };

    /// Called after each page of the pass with the reader that holds it: sizes, lines, labels and
    /// the problems met on this page (pixels are passed over: its samples hold none); the reader's
    /// Position() and m_nFileLength give the progress. Returning false cancels the pass.
    using PageCallback = CForwardPass::PageCallback;

    /// Reads the file at path from its header to its end. True when the pass ran to the end;
    /// false when onPage cancelled it, and the index is then empty. A file that cannot be opened
    /// or read throws CFileException. Runs on the caller's thread; the index must not be used
    /// by another thread until it returns. A file longer than asOfLength (one that grew since
    /// a reader opened it) is read as it was at that length, and its status says that length.
    bool Build(const QString& path, const PageCallback& onPage = {}, uint64_t asOfLength = UINT64_MAX);

    /// Takes the parts of an index built earlier of the file that `status` describes (kept,
    /// for instance, with a data set handed to another process), checking that they could be
    /// one: entries and page starts in file order and inside the file. std::invalid_argument
    /// otherwise, and the index is left as it was. Whether the file is still that file is the
    /// caller's to check, against FileStatus().
    void Restore(std::vector<CEntry> entries, std::vector<uint64_t> pageStarts, std::vector<CTcsProblem> problems,
        int64_t records, int32_t headerSize, const CFileStatus& status);

    /// Leaves the empty records (CEntry::IsEmpty) out of Entries(), for readers that want
    /// samples with something in them; pages, records and problems stay as they are.
    void LeaveOutEmpty();

    /// The sound records, in file order: sample i of the file is entry i.
    const std::vector<CEntry>& Entries() const { return m_entries; }
    /// Every record that was read, sound or not (records after one whose sizes are negative,
    /// where reading stops, are not counted).
    int64_t Records() const { return m_nRecords; }
    /// Pages of five records, as the viewer pages; PageStart(p) is the offset of page p's first
    /// record, p counted from 1.
    int64_t Pages() const { return static_cast<int64_t>(m_pageStarts.size()); }
    uint64_t PageStart(int64_t nPage) const { return m_pageStarts.at(static_cast<size_t>(nPage - 1)); }
    const std::vector<uint64_t>& PageStarts() const { return m_pageStarts; }
    /// Every problem the pass met, in the order met, as tcstool info lists them.
    const std::vector<CTcsProblem>& Problems() const { return m_problems; }
    uint64_t FileLength() const { return m_nFileLength; }
    /// The file the pass read, as the system described it when the pass opened it: for callers
    /// that open the file again by its name and must find the same file there.
    const CFileStatus& FileStatus() const { return m_fileStatus; }
    int32_t HeaderSize() const { return m_nHeaderSize; }

private:
    std::vector<CEntry> m_entries;
    std::vector<uint64_t> m_pageStarts;
    std::vector<CTcsProblem> m_problems;
    int64_t m_nRecords = 0;
    uint64_t m_nFileLength = 0;
    int32_t m_nHeaderSize = 0;
    CFileStatus m_fileStatus;
};
