#include "PageReader.h"

#include "LabelText.h"

#include <QFileInfo>

#include <algorithm>
#include <climits>
#include <cstring>
#include <stdexcept>

namespace {

QString UnitHex(const unsigned char* unit)
{
    return QStringLiteral("%1 %2")
        .arg(unit[0], 2, 16, QLatin1Char('0'))
        .arg(unit[1], 2, 16, QLatin1Char('0'));
}

/// The problem with a label's units, counted from 1 as the user counts them.
CProblemText LabelUnitsText(const CLabelUnitCheck& check, const unsigned char* label, int units)
{
    CProblemText what(QT_TRANSLATE_NOOP(
        "CPageReader", "label unit %1 of %2 (%3) is neither a GB 2312 code nor a single-byte character"));
    what.Arg(check.nFirstBad + 1).Arg(units).Arg(UnitHex(label + 2 * check.nFirstBad));
    if (check.nBadUnits > 1)
        what += CProblemText(QT_TRANSLATE_NOOP("CPageReader", ", nor are %1 more")).Arg(check.nBadUnits - 1);
    if (check.nTextEnd >= 0)
        what += CProblemText(QT_TRANSLATE_NOOP("CPageReader",
                                 "; the label's text ends before unit %1, whose first byte is zero"))
                    .Arg(check.nTextEnd + 1);
    return what;
}

} // namespace

CPageReader::CPageReader(CReaderMode mode) : m_mode(mode) { }

CPageReader::~CPageReader()
{
    if (m_bFileOpen)
        m_file.Close();
    ReleaseSamples();
}

bool CPageReader::OpenTcsFile(const QString& path, CFileException* pError)
{
    if (!OpenFileAndHeader(path, pError))
        return false;
    ReadPage();
    m_strFileName = QFileInfo(path).completeBaseName();
    return true;
}

bool CPageReader::OpenTcsFileHeader(const QString& path, CFileException* pError)
{
    if (!OpenFileAndHeader(path, pError))
        return false;
    m_strFileName = QFileInfo(path).completeBaseName();
    return true;
}

bool CPageReader::OpenFileAndHeader(const QString& path, CFileException* pError)
{
    if (m_bFileOpen) {
        m_bFileOpen = false;
        m_file.Close();
    }
    if (!m_file.Open(path, CFile::modeRead, pError))
        return false;
    m_bFileOpen = true;
    ReadHeader();
    return true;
}

void CPageReader::ReleaseSamples()
{
    for (int k = 0; k < m_nSamples && k < kSampleSlots; ++k) {
        if (m_imageBytes[k] >= m_spareBytes[k]) {
            m_spareImage[k] = std::move(m_pImage[k]);
            m_spareBytes[k] = m_imageBytes[k];
        }
        m_pImage[k].reset();
    }
    m_nSamples = 0;
}

std::unique_ptr<unsigned char[]> CPageReader::TakePixelBuffer(int slot, size_t bytes)
{
    if (m_spareImage[slot] && m_spareBytes[slot] >= bytes) {
        m_imageBytes[slot] = m_spareBytes[slot];
        m_spareBytes[slot] = 0;
        return std::move(m_spareImage[slot]);
    }
    // Too small: give it back before asking for a larger one.
    m_spareImage[slot].reset();
    m_spareBytes[slot] = 0;
    auto buffer = std::make_unique_for_overwrite<unsigned char[]>(bytes);
    m_imageBytes[slot] = bytes;
    return buffer;
}

void CPageReader::AddProblem(int64_t recordNumber, uint64_t offset, const CProblemText& what)
{
    m_problems.push_back(CTcsProblem{recordNumber, offset, what.English(), what.Shown()});
}

void CPageReader::NoteEndMet(uint64_t position, unsigned got)
{
    // Its end is where this read stopped, or before it when bytes were passed over without
    // reading them.
    MoveEnd(std::min(position + got, m_file.GetLength()));
}

void CPageReader::MoveEnd(uint64_t end)
{
    m_nReadLimit = end;
    m_bEndMoved = true;
    m_bNewEndUntold = true;
    m_nCutReportedAt = UINT64_MAX;
}

void CPageReader::TellNewEnd()
{
    if (!m_bNewEndUntold)
        return;
    m_bNewEndUntold = false;
    // At byte 0 the end would be told as the header's problem, as if the header ended there.
    AddProblem(0, m_nReadLimit,
        CProblemText(m_nReadLimit == 0
                ? QT_TRANSLATE_NOOP(
                      "CPageReader", "the file is now empty; it was %1 bytes long when it was opened")
                : QT_TRANSLATE_NOOP(
                      "CPageReader", "the file now ends here; it was %1 bytes long when it was opened"))
            .Arg(m_nFileLength));
}

bool CPageReader::SkipBytes(uint64_t count)
{
    const uint64_t position = m_file.GetPosition();
    const uint64_t target = position + count;
    m_file.Seek(std::min(target, std::max(m_nReadLimit, position)), CFile::begin);
    return target <= m_nReadLimit;
}

CProblemText CPageReader::NewEndText() const
{
    return CProblemText(QT_TRANSLATE_NOOP("CPageReader",
                            "(the file now ends at byte %1; it was %2 bytes long when it was opened)"))
        .Arg(m_nReadLimit)
        .Arg(m_nFileLength);
}

void CPageReader::ReadHeader()
{
    m_nFileLength = m_file.GetLength();
    m_nPage = 0;
    m_pageStart.clear();
    m_problems.clear();
    m_nReadLimit = m_nFileLength;
    m_bEndMoved = false;
    m_bNewEndUntold = false;
    m_nCutReportedAt = UINT64_MAX;
    m_nCheckedUpTo = 0;

    const auto unusable = [this](CProblemText what) {
        AddProblem(0, 0, what += CProblemText(QT_TRANSLATE_NOOP("CPageReader", "; no records are read")));
        m_nReadLimit = 0;
    };

    unsigned char size[4];
    if (!ReadField(size, sizeof size)) {
        unusable(CProblemText(QT_TRANSLATE_NOOP("CPageReader", "the file ends inside its header")));
        return;
    }
    m_nHeaderSize = tcs::ReadLittleEndian32(size);
    if (m_nHeaderSize < kMinHeaderSize || m_nHeaderSize > kMaxHeaderSize) {
        unusable(CProblemText(QT_TRANSLATE_NOOP("CPageReader", "header size %1 is outside %2 to %3"))
                     .Arg(m_nHeaderSize)
                     .Arg(kMinHeaderSize)
                     .Arg(kMaxHeaderSize));
        return;
    }

    std::memset(m_headerVar, 0, sizeof m_headerVar);
    unsigned char words[4];
    const bool complete = ReadField(m_headerLead, sizeof m_headerLead) &&
        ReadField(m_headerVar, static_cast<unsigned>(m_nHeaderSize - kHeaderFixedBytes)) &&
        ReadField(m_headerTail, sizeof m_headerTail) && ReadField(words, sizeof words);
    if (!complete) {
        unusable(
            CProblemText(QT_TRANSLATE_NOOP("CPageReader", "the file ends inside its header (%1 of %2 bytes)"))
                .Arg(m_nReadLimit)
                .Arg(m_nHeaderSize));
        return;
    }
    m_wHeaderA = tcs::ReadLittleEndianU16(words);
    m_wHeaderB = tcs::ReadLittleEndianU16(words + 2);
}

void CPageReader::ReadAsOfLength(uint64_t length)
{
    if (length >= m_nFileLength)
        return;
    m_nFileLength = length;
    m_nReadLimit = std::min(m_nReadLimit, length);
}

void CPageReader::NoteShorterFile()
{
    // Bytes read ahead may hide that the file has become shorter; a pass that only pages
    // forward meets its end by reading, and asks for no length.
    if (m_mode.bForwardOnly)
        return;
    if (m_mode.bReadsOnAtOnce && !m_file.ReadAheadOlderThan(CReaderMode::kFreshReadAhead))
        return;
    const uint64_t length = m_file.GetLength();
    if (length < m_nReadLimit)
        MoveEnd(length);
}

void CPageReader::ReadPage()
{
    if (!m_bFileOpen)
        return;
    ReleaseSamples();
    NoteShorterFile();

    const uint64_t start = m_file.GetPosition();
    if (start >= m_nReadLimit) {
        TellNewEnd();
        return;
    }
    if (m_nPage == INT32_MAX) {
        AddProblem(0, start,
            CProblemText(
                QT_TRANSLATE_NOOP("CPageReader", "more pages than the viewer can count; reading stops")));
        m_nReadLimit = start;
        return;
    }
    if (!m_mode.bForwardOnly) {
        if (m_pageStart.size() <= static_cast<size_t>(m_nPage))
            m_pageStart.resize(static_cast<size_t>(m_nPage) + 1);
        m_pageStart[static_cast<size_t>(m_nPage)] = start;
    }
    ++m_nPage;

    const int perPage = std::clamp(m_nSamplesPerPage, 0, kSampleSlots);
    const int64_t firstRecord = static_cast<int64_t>(m_nPage - 1) * perPage + 1;
    int i = 0;
    while (i < perPage && m_file.GetPosition() < m_nReadLimit) {
        if (ReadRecord(i, firstRecord + i) == RecordEnd::Stop)
            break;
        // Counted only once complete, so an exception leaves the page with the samples before it.
        m_nSamples = ++i;
    }
    // Records that begin where the file no longer reaches (read from bytes taken in before it
    // became shorter) are not shown: the page ends where the file now ends.
    while (i > 0 && m_recordOffset[i - 1] >= m_nReadLimit)
        m_pImage[--i].reset();
    if (i == 0) {
        // Reading stopped at the page's first record: no page was begun after all, so the
        // end state names the last page that held records, as it does at the end of a file.
        --m_nPage;
    }
    m_nSamples = i;
    TellNewEnd();
}

CPageReader::RecordEnd CPageReader::ReadRecord(int slot, int64_t recordNumber)
{
    const uint64_t offset = m_file.GetPosition();
    const bool firstVisit = offset >= m_nCheckedUpTo;
    // The sample keeps its first problem; the list takes each problem once, when first met.
    const auto note = [&](const CProblemText& what, bool listIt) {
        if (!m_bDamaged[slot]) {
            m_bDamaged[slot] = true;
            m_slotProblem[slot] = CTcsProblem{recordNumber, offset, what.English(), what.Shown()};
        }
        if (listIt)
            AddProblem(recordNumber, offset, what);
    };
    const auto problem = [&](const CProblemText& what) { note(what, firstVisit); };
    const auto done = [&](RecordEnd end) {
        m_nCheckedUpTo = std::max(m_nCheckedUpTo, m_file.GetPosition());
        m_recordSize[slot] = m_file.GetPosition() - offset;
        return end;
    };
    const auto cutShort = [&](const CProblemText& what) {
        if (offset >= m_nReadLimit) {
            // The file has become shorter and now ends before this record: there is no record
            // here, and no more. (Its first bytes may come from what was read ahead before the
            // file changed.) The page tells where the file now ends.
            return done(RecordEnd::Stop);
        }
        if (!m_pImage[slot] && !SkipsPixels())
            m_pImage[slot] = TakePixelBuffer(slot, 0);
        m_bCutShort[slot] = true;
        if (m_bEndMoved) {
            // Cut by the file's new end: listed once, however often the record is read again.
            //: What is wrong (%1), then where the file now ends (%2).
            note(CProblemText(QT_TRANSLATE_NOOP("CPageReader", "%1 %2")).Arg(what).Arg(NewEndText()),
                offset != m_nCutReportedAt);
            m_nCutReportedAt = offset;
            m_bNewEndUntold = false;
        } else {
            problem(what);
        }
        return done(RecordEnd::CutShort);
    };
    const auto cutIn = [&](const char* what) { return cutShort(CProblemText(what)); };

    m_recordOffset[slot] = offset;
    m_recordNumber[slot] = recordNumber;
    m_bCutShort[slot] = false;
    m_bDamaged[slot] = false;
    m_recordWords[slot][0] = m_recordWords[slot][1] = 0;
    m_nLabelUnitBytes[slot] = 0;
    m_recordSize[slot] = 0;
    m_nLineCount[slot] = 0;
    m_nWidth[slot] = 0;
    m_nHeight[slot] = 0;
    std::memset(m_label[slot], 0, kLabelBytes);
    m_pImage[slot].reset();

    // The units read into the label's slot (labelBytes of them, whole units), kept as they stand,
    // checked and normalized.
    const auto keepLabel = [&](int labelBytes) {
        std::memcpy(m_labelUnits[slot], m_label[slot], static_cast<size_t>(labelBytes));
        m_nLabelUnitBytes[slot] = labelBytes;
        std::memset(m_label[slot] + labelBytes, 0, kLabelBytes - labelBytes);
        const CLabelUnitCheck check = CheckLabelUnits(m_label[slot], labelBytes);
        if (check.nBadUnits > 0)
            problem(LabelUnitsText(check, m_label[slot], labelBytes / 2));
        NormalizeLabel(labelBytes, m_label[slot]);
    };

    int16_t height = 0;
    int16_t width = 0;
    if (!TakeHeldHead(slot, height, width, keepLabel)) {
        unsigned char field[8];
        if (!ReadField(field, 4))
            return cutIn(QT_TRANSLATE_NOOP("CPageReader", "the file ends inside the record's record words"));
        m_recordWords[slot][0] = tcs::ReadLittleEndianU16(field);
        m_recordWords[slot][1] = tcs::ReadLittleEndianU16(field + 2);

        if (!ReadField(field, 2))
            return cutIn(QT_TRANSLATE_NOOP("CPageReader", "the file ends inside the record's line count"));
        const int16_t lineCount = tcs::ReadLittleEndian16(field);
        const int linesHeld = std::clamp<int>(lineCount, 0, kMaxLines);
        for (int j = 0; j < linesHeld; ++j) {
            if (!ReadField(field, 8))
                return cutIn(
                    QT_TRANSLATE_NOOP("CPageReader", "the file ends inside the record's ground-truth lines"));
            CGroundTruthLine& line = m_line[slot][j];
            line.y1 = tcs::ReadLittleEndianU16(field);
            line.x1 = tcs::ReadLittleEndianU16(field + 2);
            line.y2 = tcs::ReadLittleEndianU16(field + 4);
            line.x2 = tcs::ReadLittleEndianU16(field + 6);
            m_nLineCount[slot] = j + 1;
        }
        // A negative count is sound: no line records follow it, as for 0.
        m_nLineCount[slot] = lineCount;
        if (lineCount > kMaxLines) {
            problem(CProblemText(
                QT_TRANSLATE_NOOP("CPageReader", "line count %1 is above %2; lines %3 to %1 are skipped"))
                        .Arg(lineCount)
                        .Arg(kMaxLines)
                        .Arg(kMaxLines + 1));
            if (!SkipBytes(8u * static_cast<unsigned>(lineCount - kMaxLines))) {
                m_nLineCount[slot] = kMaxLines;
                return cutIn(
                    QT_TRANSLATE_NOOP("CPageReader", "the file ends inside the record's ground-truth lines"));
            }
        }

        if (!ReadField(field, 2))
            return cutIn(QT_TRANSLATE_NOOP("CPageReader", "the file ends inside the record's label length"));
        const int16_t labelUnits = tcs::ReadLittleEndian16(field);
        if (labelUnits < 0) {
            problem(CProblemText(QT_TRANSLATE_NOOP("CPageReader",
                                     "label length %1 is negative; reading stops before this record"))
                        .Arg(labelUnits));
            m_nReadLimit = offset;
            return done(RecordEnd::Stop);
        }
        const int unitsHeld = std::min<int>(labelUnits, kMaxLabelUnits);
        const unsigned labelRead = ReadBytes(m_label[slot], 2u * static_cast<unsigned>(unitsHeld));
        // Only whole units are kept: half a unit would be shown with a byte the file never held.
        const int labelBytes = static_cast<int>(labelRead & ~1u);
        keepLabel(labelBytes);
        if (labelBytes < 2 * unitsHeld)
            return cutIn(QT_TRANSLATE_NOOP("CPageReader", "the file ends inside the record's label"));
        if (labelUnits > kMaxLabelUnits) {
            problem(CProblemText(
                QT_TRANSLATE_NOOP("CPageReader", "label length %1 is above %2; units %3 to %1 are skipped"))
                        .Arg(labelUnits)
                        .Arg(kMaxLabelUnits)
                        .Arg(kMaxLabelUnits + 1));
            if (!SkipBytes(2u * static_cast<unsigned>(labelUnits - kMaxLabelUnits)))
                return cutIn(QT_TRANSLATE_NOOP("CPageReader", "the file ends inside the record's label"));
        }

        unsigned char size[4];
        if (!ReadField(size, 4))
            return cutIn(
                QT_TRANSLATE_NOOP("CPageReader", "the file ends inside the record's height and width"));
        height = tcs::ReadLittleEndian16(size);
        width = tcs::ReadLittleEndian16(size + 2);
    }
    if (height < 0 || width < 0) {
        if (height < 0)
            problem(CProblemText(
                QT_TRANSLATE_NOOP("CPageReader", "height %1 is negative; reading stops before this record"))
                        .Arg(height));
        else
            problem(CProblemText(
                QT_TRANSLATE_NOOP("CPageReader", "width %1 is negative; reading stops before this record"))
                        .Arg(width));
        m_nReadLimit = offset;
        return done(RecordEnd::Stop);
    }

    // Never allocate more than the file still holds: a record cut short keeps only the rows
    // that are (at least partly) present.
    const uint64_t position = m_file.GetPosition();
    const uint64_t available = position < m_nReadLimit ? m_nReadLimit - position : 0;
    const uint64_t declared = static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
    const auto rowsOf = [width](uint64_t bytes) {
        return static_cast<int>((bytes + static_cast<uint64_t>(width) - 1) / static_cast<uint64_t>(width));
    };
    int rows = declared > available ? rowsOf(available) : height;
    uint64_t got = 0;
    m_pixelOffset[slot] = position;
    if (SkipsPixels()) {
        got = std::min(declared, available);
        m_file.Seek(position + got, CFile::begin);
    } else {
        const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(rows);
        auto pixels = TakePixelBuffer(slot, bytes);
        got = ReadBytes(pixels.get(), static_cast<unsigned>(bytes));
        if (got < declared)
            rows = rowsOf(got); // fewer still when the file has become shorter
        std::memset(pixels.get() + got, tcs::kWhitePixel,
            static_cast<size_t>(width) * static_cast<size_t>(rows) - got);
        m_pImage[slot] = std::move(pixels);
    }
    m_nWidth[slot] = width;
    m_nHeight[slot] = rows;
    if (got < declared) {
        CProblemText what(
            QT_TRANSLATE_NOOP("CPageReader", "the file ends inside the record's pixels (%1 of %2 bytes); "));
        what.Arg(got).Arg(declared);
        if (rows == 0)
            what +=
                CProblemText(QT_TRANSLATE_NOOP("CPageReader", "none of its %1 rows is shown")).Arg(height);
        else
            what += CProblemText(
                QT_TRANSLATE_NOOP("CPageReader", "only the %1 of %2 rows that begin in the file are shown"))
                        .Arg(rows)
                        .Arg(height);
        if (got % static_cast<uint64_t>(width) != 0)
            what += CProblemText(QT_TRANSLATE_NOOP("CPageReader", ", the missing end of the last one white"));
        return cutShort(what);
    }
    return done(RecordEnd::Complete);
}

template <typename KeepLabel>
bool CPageReader::TakeHeldHead(int slot, int16_t& height, int16_t& width, const KeepLabel& keepLabel)
{
    // When the buffer holds as many bytes as the largest head of a sound file takes, and all of
    // them lie before the read limit, each field of such a head would be read whole out of
    // those bytes: they are taken from there at once. Any other head (more lines or units than
    // a sound file holds, a negative label length, a record near where reading stops) is read
    // field by field, with the checks and skips of each field.
    const uint64_t offset = m_file.GetPosition();
    const unsigned char* head = m_file.Held(tcs::kMaxRecordHead);
    if (!head || offset >= m_nReadLimit || m_nReadLimit - offset < tcs::kMaxRecordHead)
        return false;
    const int16_t lineCount = tcs::ReadLittleEndian16(head + 4);
    const int linesHeld = std::max<int>(lineCount, 0);
    if (lineCount > kMaxLines)
        return false;
    const unsigned char* label = head + 6 + 8 * linesHeld;
    const int16_t labelUnits = tcs::ReadLittleEndian16(label);
    if (labelUnits < 0 || labelUnits > kMaxLabelUnits)
        return false;
    m_recordWords[slot][0] = tcs::ReadLittleEndianU16(head);
    m_recordWords[slot][1] = tcs::ReadLittleEndianU16(head + 2);
    for (int j = 0; j < linesHeld; ++j) {
        const unsigned char* field = head + 6 + 8 * j;
        CGroundTruthLine& line = m_line[slot][j];
        line.y1 = tcs::ReadLittleEndianU16(field);
        line.x1 = tcs::ReadLittleEndianU16(field + 2);
        line.y2 = tcs::ReadLittleEndianU16(field + 4);
        line.x2 = tcs::ReadLittleEndianU16(field + 6);
    }
    m_nLineCount[slot] = lineCount;
    const int labelBytes = 2 * labelUnits;
    std::memcpy(m_label[slot], label + 2, static_cast<size_t>(labelBytes));
    keepLabel(labelBytes);
    const unsigned char* sizes = label + 2 + labelBytes;
    height = tcs::ReadLittleEndian16(sizes);
    width = tcs::ReadLittleEndian16(sizes + 2);
    m_file.Seek(offset + static_cast<uint64_t>(sizes + 4 - head), CFile::begin);
    return true;
}

void CPageReader::PassOverPage()
{
    m_bPassingOver = true;
    // Back to the mode's way of reading however the page ends, a read error included.
    const struct CPassEnd {
        bool& passing;
        ~CPassEnd() { passing = false; }
    } passEnd{m_bPassingOver};
    ReadPage();
}

void CPageReader::ReadPreviousPage()
{
    // Nothing to go back to before the first page of this file has been begun.
    if (!m_bFileOpen || m_nPage <= 0 || m_mode.bForwardOnly)
        return;
    m_nPage = m_nPage >= 2 ? m_nPage - 2 : 0;
    m_file.Seek(m_pageStart[static_cast<size_t>(m_nPage)], CFile::begin);
    ReadPage();
    if (m_nSamples > 0 || m_nPage == 0)
        return;
    // The file has become shorter since that page was read and no longer reaches it: show the
    // last page that still begins inside the file.
    const auto first = m_pageStart.begin();
    const auto inside =
        std::partition_point(first, first + m_nPage, [this](uint64_t start) { return start < m_nReadLimit; });
    m_nPage = std::max(static_cast<int32_t>(inside - first) - 1, 0);
    m_file.Seek(m_pageStart[static_cast<size_t>(m_nPage)], CFile::begin);
    ReadPage();
}

bool CPageReader::ReadRecordAt(uint64_t nOffset, int64_t nRecord, uint64_t nSize)
{
    if (!m_bFileOpen)
        return false;
    ReleaseSamples();
    if (ReadRecordIntoSlot(0, nOffset, nRecord, nSize))
        m_nSamples = 1;
    TellNewEnd();
    return m_nSamples > 0;
}

bool CPageReader::ReadRecordIntoSlot(int slot, uint64_t nOffset, int64_t nRecord, uint64_t nSize)
{
    m_bDamaged[slot] = false;
    // A record of known size that the buffer does not hold is read afresh in one call, which
    // comes up short on a file that has become shorter: the length is asked for only when
    // bytes read earlier may serve. Reads through the map of the file are fresh too, of any
    // size: the caller checks them against the file's length once its batch is read.
    const bool fresh = (nSize > 0 || m_file.ReadsThroughMap()) && nOffset < m_nReadLimit &&
        m_file.SeekForRead(nOffset, static_cast<size_t>(std::min<uint64_t>(nSize, SIZE_MAX)));
    if (!fresh)
        NoteShorterFile();
    if (nOffset >= m_nReadLimit)
        return false;
    if (!fresh)
        m_file.Seek(nOffset, CFile::begin);
    const uint64_t limit = m_nReadLimit;
    const bool endMoved = m_bEndMoved;
    if (ReadRecord(slot, nRecord) != RecordEnd::Stop)
        return true;
    if (m_nReadLimit == nOffset && m_bEndMoved == endMoved)
        m_nReadLimit = limit; // a place that holds no record says nothing of the others
    return false;
}

void CPageReader::CheckSlot(int k) const
{
    if (k < 0 || k >= std::min(m_nSamples, kSampleSlots))
        throw std::out_of_range("no sample in this slot of the page");
}

CSampleRef CPageReader::Sample(int k) const
{
    CheckSlot(k);
    CSampleRef s;
    s.nRecord = m_recordNumber[k];
    s.nPage = m_nSamplesPerPage > 0 ? (m_recordNumber[k] - 1) / m_nSamplesPerPage + 1 : 0;
    s.nOffset = m_recordOffset[k];
    s.nWidth = m_nWidth[k];
    s.nHeight = m_nHeight[k];
    s.nLineCount = m_nLineCount[k];
    s.lines = std::span<const CGroundTruthLine>(
        m_line[k], static_cast<size_t>(std::clamp(m_nLineCount[k], 0, kMaxLines)));
    const auto* label = m_label[k];
    s.label =
        std::span<const unsigned char>(label, strnlen(reinterpret_cast<const char*>(label), kLabelBytes));
    if (m_pImage[k] && m_nWidth[k] > 0 && m_nHeight[k] > 0)
        s.pixels = std::span<const unsigned char>(
            m_pImage[k].get(), static_cast<size_t>(m_nWidth[k]) * static_cast<size_t>(m_nHeight[k]));
    s.bCutShort = m_bCutShort[k];
    s.wRecordA = m_recordWords[k][0];
    s.wRecordB = m_recordWords[k][1];
    s.labelUnits = std::span<const unsigned char>(m_labelUnits[k], static_cast<size_t>(m_nLabelUnitBytes[k]));
    s.nSize = m_recordSize[k];
    s.pProblem = m_bDamaged[k] ? &m_slotProblem[k] : nullptr;
    return s;
}

void CPageReader::InstallPageStarts(const std::vector<uint64_t>& pageStarts)
{
    if (pageStarts.size() > m_pageStart.size())
        m_pageStart.insert(m_pageStart.end(), pageStarts.begin() + static_cast<ptrdiff_t>(m_pageStart.size()),
            pageStarts.end());
}

bool CPageReader::ReadPageAt(int32_t nPage)
{
    if (!m_bFileOpen || nPage < 1 || static_cast<size_t>(nPage) > m_pageStart.size())
        return false;
    m_nPage = nPage - 1;
    const uint64_t start = m_pageStart[static_cast<size_t>(m_nPage)];
    const uint64_t checkedBefore = m_nCheckedUpTo;
    m_file.Seek(start, CFile::begin);
    ReadPage();
    // The records passed over were never checked here: their problems are still to be
    // reported when they are read. (Those of this page may then be reported a second time.)
    if (start > checkedBefore)
        m_nCheckedUpTo = checkedBefore;
    return true;
}

CPixelBuffer CPageReader::TakePixels(int k)
{
    CheckSlot(k);
    CPixelBuffer buffer;
    if (m_pImage[k]) {
        buffer.data = std::move(m_pImage[k]);
        buffer.nBytes = m_imageBytes[k];
    }
    // Nothing of the slot's own is left to keep as its spare when the page is released.
    m_imageBytes[k] = 0;
    return buffer;
}

void CPageReader::ReturnPixels(int k, CPixelBuffer buffer)
{
    if (k < 0 || k >= kSampleSlots || !buffer.data || buffer.nBytes <= m_spareBytes[k])
        return;
    m_spareImage[k] = std::move(buffer.data);
    m_spareBytes[k] = buffer.nBytes;
}

bool CPageReader::ReadPixels(int k)
{
    CheckSlot(k);
    if (m_pImage[k])
        return true;
    if (m_bDamaged[k] || m_bCutShort[k])
        return false;
    const size_t bytes = static_cast<size_t>(m_nWidth[k]) * static_cast<size_t>(m_nHeight[k]);
    auto pixels = TakePixelBuffer(k, bytes);
    const uint64_t resume = m_file.GetPosition();
    m_file.Seek(m_pixelOffset[k], CFile::begin);
    const unsigned got = bytes > 0 ? ReadBytes(pixels.get(), static_cast<unsigned>(bytes)) : 0;
    m_file.Seek(resume, CFile::begin);
    if (got < bytes) {
        m_spareImage[k] = std::move(pixels);
        m_spareBytes[k] = m_imageBytes[k];
        m_imageBytes[k] = 0;
        // The read has found the file's new end (ReadBytes moved it): from here on the sample
        // is a record cut short by that end, with its problem, listed once as paging lists it.
        if (m_bEndMoved) {
            CProblemText what(QT_TRANSLATE_NOOP(
                "CPageReader", "the file ends inside the record's pixels (%1 of %2 bytes); "));
            what.Arg(got).Arg(bytes);
            what += CProblemText(QT_TRANSLATE_NOOP("CPageReader", "none of its %1 rows is shown"))
                        .Arg(m_nHeight[k]);
            //: What is wrong (%1), then where the file now ends (%2).
            const CProblemText cut =
                CProblemText(QT_TRANSLATE_NOOP("CPageReader", "%1 %2")).Arg(what).Arg(NewEndText());
            m_bCutShort[k] = true;
            m_bDamaged[k] = true;
            m_slotProblem[k] = CTcsProblem{m_recordNumber[k], m_recordOffset[k], cut.English(), cut.Shown()};
            if (m_recordOffset[k] != m_nCutReportedAt)
                m_problems.push_back(m_slotProblem[k]);
            m_nCutReportedAt = m_recordOffset[k];
            m_bNewEndUntold = false;
        }
        return false;
    }
    m_pImage[k] = std::move(pixels);
    return true;
}

bool CPageReader::ReadPixelRows(int k, int32_t firstRow, int32_t rows, unsigned char* out)
{
    CheckSlot(k);
    if (firstRow < 0 || rows < 0 || firstRow > m_nHeight[k] - rows)
        throw std::out_of_range("rows the sample does not hold");
    const auto width = static_cast<uint64_t>(m_nWidth[k]);
    const uint64_t bytes = width * static_cast<uint64_t>(rows);
    if (bytes == 0)
        return true;
    const uint64_t start = m_pixelOffset[k] + width * static_cast<uint64_t>(firstRow);
    // What the file held when the page was read; only the end of a record cut short is missing.
    const uint64_t held = start < m_nReadLimit ? std::min(bytes, m_nReadLimit - start) : 0;
    const uint64_t resume = m_file.GetPosition();
    // The rows as the file holds them now, not as they were read ahead: a file cut since the page
    // was read is noticed, and its new end told.
    m_file.DiscardBuffer();
    m_file.Seek(start, CFile::begin);
    const unsigned got = ReadBytes(out, static_cast<unsigned>(bytes));
    m_file.Seek(resume, CFile::begin);
    std::memset(out + got, tcs::kWhitePixel, static_cast<size_t>(bytes - got));
    if (got >= held)
        return true;
    TellNewEnd();
    return false;
}
