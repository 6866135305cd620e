#pragma once
// The one pass over a TCS file that passes over the pixel bytes: a page reader of its own, on a
// file handle of its own, pages forward and reads the sizes, lines, labels and problems of every
// record, but no pixels (its samples hold none). The record index and the viewer's totals and
// Find are this pass with a callback for each page.

#include "PageReader.h"

#include <cstdint>
#include <functional>
#include <vector>

class CForwardPass {
public:
    /// Called after each page that holds samples, with the reader that holds it; its m_problems
    /// holds the problems met since the previous page (it is emptied after the call), and its
    /// Position() and m_nFileLength give the progress. Returning false stops the pass.
    using PageCallback = std::function<bool(const CPageReader& page)>;

    enum class Mode {
        /// The reader keeps its page start table, so that Run can begin at any page found by
        /// this pass or installed from an earlier one, and the file's length is asked before
        /// each page that begins with bytes read ahead some time before, as the viewer's paging
        /// asks before every page (CReaderMode::bReadsOnAtOnce).
        KeepPageStarts,
        /// No page start table: memory stays the same however long the file is. Run begins at
        /// the first page, once.
        ForwardOnly,
    };

    explicit CForwardPass(Mode mode);
    CForwardPass(const CForwardPass&) = delete;
    CForwardPass& operator=(const CForwardPass&) = delete;

    /// Opens the file at path. Nothing is read yet. False when the file cannot be opened, with
    /// the cause in *pError when given.
    bool Open(const QString& path, CFileException* pError = nullptr);
    /// Opens a handle of its own to the very file that `file` has open: the same file even when
    /// its name has come to name another one since. Nothing is read yet, so the reading can
    /// happen on another thread. False when the system refuses, with the cause in *pError.
    bool OpenDuplicate(const CFile& file, CFileException* pError = nullptr);

    /// Reads the file's header, unless it has been read: Run and InstallPageStarts begin with
    /// it. Afterwards Reader() gives the header's size and the file's length.
    void ReadHeader();
    /// After ReadHeader: reads the file as it was when it was `length` bytes long
    /// (CPageReader::ReadAsOfLength), for a file that another reader opened before it grew.
    void ReadAsOfLength(uint64_t length) { m_reader.ReadAsOfLength(length); }
    /// Takes page starts that an earlier pass over this same file found (entry k the start of
    /// page k + 1) into the page start table. KeepPageStarts only.
    void InstallPageStarts(const std::vector<uint64_t>& pageStarts);

    /// Pages from page nFromPage to the end of the file, calling onPage for each page. It begins
    /// at the first page when no page start is known, and at the last page whose start is known
    /// when that of nFromPage is not. True when it read to the end; false when onPage stopped
    /// it, and the reader then holds the page it stopped on. A read error throws CFileException.
    bool Run(const PageCallback& onPage, int64_t nFromPage = 1);

    /// The reader: after Run its m_problems holds the problems met after the last page given
    /// to onPage, and in KeepPageStarts mode m_pageStart the starts of the pages known.
    const CPageReader& Reader() const { return m_reader; }

private:
    CPageReader m_reader;
    bool m_bHeaderRead = false;
};
