#pragma once
// The page state of the viewer and the operations that fill it from a TCS file: the header,
// a page of up to five records at a time, and going back through the page start table.
// Nothing here needs a window; CQuorlinView inherits it, and tcstool, the tests, the fuzzer
// and the benchmarks use it as it is.

#include "CString.h"
#include "File.h"
#include "ProblemText.h"
#include "TcsFormat.h"
#include "TcsSample.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

/// How a reader reads, fixed when it is made.
struct CReaderMode {
    /// For passes that need sizes, lines, labels and problems but no pixels (CForwardPass):
    /// pixel bytes are passed over, not read, and the samples hold none until ReadPixels. The
    /// viewer's paging never skips them.
    bool bSkipPixels = false;
    /// For passes that only page forward (tcstool info, the record index): no page start table
    /// is kept, so memory stays the same however long the file is, and ReadPreviousPage does
    /// nothing. The viewer never pages forward only.
    bool bForwardOnly = false;
    /// For passes that read page after page without waiting (CForwardPass): the file's length,
    /// which the viewer's paging asks before every page in case the file has become shorter
    /// since the bytes read ahead were read, is asked only when those bytes were read more than
    /// kFreshReadAhead before; bytes read since are as fresh as the answer would be. Reads from
    /// the file tell where it now ends as ever.
    bool bReadsOnAtOnce = false;
    static constexpr std::chrono::milliseconds kFreshReadAhead{1};
};

/// A pixel buffer and the bytes it holds: at least its image's width x height.
struct CPixelBuffer {
    std::unique_ptr<unsigned char[]> data;
    size_t nBytes = 0;
};

/// Where a record lies: its number (counted from 1 over the file), its offset, and the bytes it
/// takes when known (0: not known).
struct CRecordPlace {
    int64_t nRecord = 0;
    uint64_t nOffset = 0;
    uint64_t nSize = 0;
};

class CPageReader {
public:
    static constexpr int kSampleSlots = 10;
    // The format's sizes (TcsFormat.h), as the reader's own members.
    static constexpr int kSamplesPerPage = tcs::kSamplesPerPage;
    static constexpr int kMaxLines = tcs::kMaxLines;
    static constexpr int kLabelBytes = tcs::kLabelBytes;
    static constexpr int kMaxLabelUnits = tcs::kMaxLabelUnits;
    static constexpr int kHeaderVarBytes = tcs::kHeaderVarBytes;
    static constexpr int kHeaderFixedBytes = tcs::kHeaderFixedBytes;
    static constexpr int kMinHeaderSize = tcs::kMinHeaderSize;
    static constexpr int kMaxHeaderSize = tcs::kMaxHeaderSize;

    explicit CPageReader(CReaderMode mode = {});
    virtual ~CPageReader();
    CPageReader(const CPageReader&) = delete;
    CPageReader& operator=(const CPageReader&) = delete;

    /// The open steps shared by every way of opening a file: close the file held, open the new
    /// one for reading, read its header and first page, and take its title. False when the file
    /// cannot be opened; the file held before is closed all the same, and its page stays.
    bool OpenTcsFile(const QString& path, CFileException* pError = nullptr);
    /// The same, but reads no page: for callers that go on to a page further on (PassOverPage)
    /// without reading the first one.
    bool OpenTcsFileHeader(const QString& path, CFileException* pError = nullptr);

    void ReadHeader();
    /// After ReadHeader: reads the file as it was when it was `length` bytes long, for a reader
    /// that opens again a file that another one read before and that may have grown since.
    /// Nothing past that length is read, as nothing past the length at opening ever is.
    void ReadAsOfLength(uint64_t length);
    void ReadPage();
    void ReadPreviousPage();
    /// Reads the next page as ReadPage does, but passes over its pixels whatever the mode: for
    /// moving forward to a page further on without reading the pixels of the pages before it.
    void PassOverPage();

    /// What the reader was made to do.
    CReaderMode Mode() const { return m_mode; }

    /// Takes page starts that a pass over this same file has found (entry k the start of page
    /// k + 1, as in m_pageStart) into the page start table, beyond the entries it holds, so
    /// that those pages can be read without reading the pages before them. Entries the table
    /// holds already are kept.
    void InstallPageStarts(const std::vector<uint64_t>& pageStarts);
    /// Reads page nPage through the page start table, as going back reads an earlier page:
    /// afterwards ReadPage reads the page after it and ReadPreviousPage the page before it.
    /// False, with nothing changed, while the file is not open or the start of that page is
    /// not known.
    bool ReadPageAt(int32_t nPage);

    /// Reads the one record that begins at nOffset (an offset the reader or a CRecordIndex
    /// found) into slot 0, with the checks of ReadPage; nRecord is its record number. False when
    /// no record is there: the offset is where reading stops or past the end, or the record's
    /// sizes are negative. For readers used for random access: m_nPage and the page start table
    /// are left alone, so they say nothing about the sample held. nSize, when known (an index
    /// entry's), is how many bytes the record takes: those are read and nothing ahead of them.
    /// A place that holds no record does not stop later reads at other places.
    bool ReadRecordAt(uint64_t nOffset, int64_t nRecord, uint64_t nSize = 0);
    /// Reads the records at these places (offsets a pass over this same file found, in the
    /// order shown) into slots 0, 1, ..., at most m_nSamplesPerPage of them, with the checks of
    /// ReadPage: a page made of any records, such as the samples a filter keeps. A place that
    /// holds no record is left out, so m_nSamples counts those read. m_nPage and the page start
    /// table are left alone, and so is what paging has checked: the problems of these records
    /// were listed by the pass that found them, and are not listed again. Returns m_nSamples.
    int ReadRecordsAt(std::span<const CRecordPlace> places);
    /// The problem of what the last ReadRecordAt read, also when it found no record there
    /// (sizes that are negative); null when it met none.
    const CTcsProblem* RecordAtProblem() const { return m_bDamaged[0] ? &m_slotProblem[0] : nullptr; }

    /// Sample k of the page held, k from 0 to m_nSamples - 1 (std::out_of_range otherwise).
    CSampleRef Sample(int k) const;
    /// Moves the pixels of sample k out to the caller, for callers that keep a sample longer
    /// than its page (the Python package hands them to numpy without a copy); Sample(k) then
    /// has none. Empty when the sample holds none. std::out_of_range as for Sample.
    CPixelBuffer TakePixels(int k);
    /// Hands back a buffer that TakePixels gave out and nobody uses any more, so that a later
    /// page is read into memory already in use rather than fresh memory: it becomes slot k's
    /// spare when it is larger than the spare the slot has, and is released otherwise.
    void ReturnPixels(int k, CPixelBuffer buffer);
    /// For a page read without its pixels: reads the pixels of sample k now, as ReadPage would
    /// have read them, into the slot's spare buffer when it is large enough, and goes back to
    /// where the page ended, so paging goes on as before. A reader that hands out one sample at
    /// a time so holds one sample's pixels, not a page of them. False, with no pixels held, for
    /// a sample with a problem, or when the file no longer holds all of its pixels (it has
    /// become shorter since the page was read: the record is then listed in m_problems as cut
    /// short by the file's new end, once). std::out_of_range as for Sample.
    bool ReadPixels(int k);
    /// For a page read without its pixels: reads `rows` rows of sample k from row `firstRow` on
    /// into out (rows x nWidth bytes), as ReadPage would have read them (the missing end of the
    /// last row of a sample cut short white), and goes back to where the page ended. A caller so
    /// looks at a sample of any size a few rows at a time, never holding all of it. False when
    /// the file no longer holds those rows (it has become shorter since the page was read): what
    /// is missing is then white, and the new end is among the problems. std::out_of_range as for
    /// Sample, and for rows the sample does not hold.
    bool ReadPixelRows(int k, int32_t firstRow, int32_t rows, unsigned char* out);
    /// True once reading has found the file shorter than it was when it was opened; reading
    /// then ends at ReadLimit().
    bool FileBecameShorter() const { return m_bEndMoved; }
    /// Where reading stops: the file's length when it was opened, or where it was found to end
    /// since, or the start of a record that cannot be read.
    uint64_t ReadLimit() const { return m_nReadLimit; }
    /// How far the file has been read, for progress.
    uint64_t Position() const { return m_file.GetPosition(); }

    /// Rewrites the single-byte units of a label into two-byte GB 2312 codes, in place.
    /// nLength is the label's length in bytes (even); bytes from nLength on are not touched.
    /// The format's normalization (tcs::NormalizeLabel).
    static void NormalizeLabel(int nLength, unsigned char* pLabel) { tcs::NormalizeLabel(nLength, pLabel); }

    /// Releases the pixel buffers of the page held and empties it. The memory is kept for the
    /// next page's samples in the same slots, so paging does not go back to the system for
    /// fresh pages on every record.
    void ReleaseSamples();

    // The page state.
    bool m_bFileOpen = false;
    CFile m_file;
    int32_t m_nHeaderSize = 0;
    unsigned char m_headerLead[8] = {};
    unsigned char m_headerVar[kHeaderVarBytes] = {};
    unsigned char m_headerTail[20] = {};
    uint16_t m_wHeaderA = 0;
    uint16_t m_wHeaderB = 0;
    uint64_t m_nFileLength = 0; // 64-bit, so files of 4 GiB and more are read to their end
    int32_t m_nPage = 0;
    CString m_strFileName;
    int32_t m_nSamples = 0;
    std::vector<uint64_t> m_pageStart; // grows with the file: no limit on the number of pages
    int32_t m_nSamplesPerPage = kSamplesPerPage;

    /// Problems met in the open file so far, each once, in the order met (file order, unless the
    /// file became shorter while it was open). Emptied by ReadHeader.
    std::vector<CTcsProblem> m_problems;

protected:
    // The samples of the page held, slot by slot (k below m_nSamples), for the reader and the
    // view that inherits it; everyone else reads them through Sample(k).
    std::unique_ptr<unsigned char[]> m_pImage[kSampleSlots];
    int32_t m_nLineCount[kSampleSlots] = {};
    int32_t m_nWidth[kSampleSlots] = {};
    int32_t m_nHeight[kSampleSlots] = {};
    unsigned char m_label[kSampleSlots][kLabelBytes] = {};
    CGroundTruthLine m_line[kSampleSlots][kMaxLines] = {};

    /// The file offset of the record in slot k.
    uint64_t m_recordOffset[kSampleSlots] = {};

    /// True when the file ends inside the record in slot k: the sample holds what the file
    /// holds of it. Cut inside its pixels, it holds the rows that begin in the file (m_nHeight
    /// counts them; the missing end of the last one is white).
    bool m_bCutShort[kSampleSlots] = {};

private:
    /// The steps of opening that OpenTcsFile and OpenTcsFileHeader share: the file and its header.
    bool OpenFileAndHeader(const QString& path, CFileException* pError);

    const CReaderMode m_mode;
    // Set while PassOverPage reads: the pixels of that page are passed over.
    bool m_bPassingOver = false;
    bool SkipsPixels() const { return m_mode.bSkipPixels || m_bPassingOver; }

    /// A pixel buffer of at least `bytes` bytes for the slot, reusing the slot's spare one.
    std::unique_ptr<unsigned char[]> TakePixelBuffer(int slot, size_t bytes);

    // Per slot, for Sample: the record number, and the first problem met in the record on this
    // read (whether or not the problems list took it on this visit).
    int64_t m_recordNumber[kSampleSlots] = {};
    uint64_t m_pixelOffset[kSampleSlots] = {}; // where the record's pixels begin, for ReadPixels
    // The record as it stands, for copying it (CSampleRef::wRecordA to nSize).
    uint16_t m_recordWords[kSampleSlots][2] = {};
    unsigned char m_labelUnits[kSampleSlots][2 * kMaxLabelUnits] = {};
    int m_nLabelUnitBytes[kSampleSlots] = {};
    uint64_t m_recordSize[kSampleSlots] = {};
    bool m_bDamaged[kSampleSlots] = {};
    CTcsProblem m_slotProblem[kSampleSlots];

    enum class RecordEnd { Complete, CutShort, Stop };
    RecordEnd ReadRecord(int slot, int64_t recordNumber);
    /// The head of the record at the position, up to its height and width, taken at once from
    /// the bytes read ahead when they hold it whole and it is of a sound file's sizes; false,
    /// with nothing read or changed, otherwise.
    template <typename KeepLabel>
    bool TakeHeldHead(int slot, int16_t& height, int16_t& width, const KeepLabel& keepLabel);
    /// The record at nOffset read into the slot, as ReadRecordAt reads it; false when no record
    /// is there. The slot is not counted in m_nSamples here.
    bool ReadRecordIntoSlot(int slot, uint64_t nOffset, int64_t nRecord, uint64_t nSize);
    /// Reads up to count bytes, never past m_nReadLimit. Fewer bytes than that allows mean the
    /// file has become shorter since it was opened: reading then ends where it ends now.
    unsigned ReadBytes(void* buffer, unsigned count)
    {
        // Inline: a record's head is a handful of these.
        const uint64_t position = m_file.GetPosition();
        const auto allowed = static_cast<unsigned>(
            position < m_nReadLimit ? std::min<uint64_t>(count, m_nReadLimit - position) : 0);
        const unsigned got = m_file.Read(buffer, allowed);
        if (got < allowed)
            NoteEndMet(position, got);
        return got;
    }
    bool ReadField(void* field, unsigned size) { return ReadBytes(field, size) == size; }
    /// A read at `position` got fewer bytes than the read limit allows: the file is shorter
    /// now than when it was opened.
    void NoteEndMet(uint64_t position, unsigned got);
    bool SkipBytes(uint64_t count);
    void AddProblem(int64_t recordNumber, uint64_t offset, const CProblemText& what);
    /// "(the file now ends at byte E; it was L bytes long when it was opened)"
    CProblemText NewEndText() const;
    /// The file was found to end at `end`, before the read limit: nothing from there on is read.
    void MoveEnd(uint64_t end);
    /// Ends reading where the file now ends when it has become shorter than the reader saw.
    void NoteShorterFile();
    /// Throws std::out_of_range unless slot k holds a sample of the page.
    void CheckSlot(int k) const;
    /// Records where the file now ends, unless a record cut short by it has told it already.
    void TellNewEnd();

    // Reading stops at this offset: the file's length when it was opened, or where it was
    // found to end since, or the start of a record that cannot be read (a negative size), or
    // 0 after a header that cannot be used. Nothing past it is ever read, so a file that grows
    // while it is open reads as it was when it was opened.
    uint64_t m_nReadLimit = 0;
    // The file was found shorter than when it was opened; m_nReadLimit is where it now ends.
    bool m_bEndMoved = false;
    // ...and no problem has told that end yet.
    bool m_bNewEndUntold = false;
    // The record cut short by that end whose problem has been recorded (going back to it does
    // not record it again).
    uint64_t m_nCutReportedAt = UINT64_MAX;
    // Records starting before this offset were checked already; going back does not report
    // their problems twice.
    uint64_t m_nCheckedUpTo = 0;
    // Buffers released with the previous page, one a slot, and their sizes.
    std::unique_ptr<unsigned char[]> m_spareImage[kSampleSlots];
    size_t m_spareBytes[kSampleSlots] = {};
    size_t m_imageBytes[kSampleSlots] = {};
};
