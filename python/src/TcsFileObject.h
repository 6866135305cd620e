#pragma once
// A TCS file open from Python. Every reader it uses is taken out of the object while the GIL
// is held and read from with the GIL released, so threads never share a reader and no lock is
// needed; a reader that is busy in one thread is simply not there for another, which opens
// its own. After a fork the child drops the parent's readers and opens its own; the record
// index, which is only data, stays.

#include "Errors.h"
#include "PathArgument.h"
#include "PixelRecycler.h"
#include "SampleObject.h"

#include "PageReader.h"
#include "RecordIndex.h"

#include <pybind11/pybind11.h>

#include <memory>

namespace py = pybind11;

class CTcsFileObject {
public:
    CTcsFileObject(py::handle path, bool strict);

    void Close();
    bool IsClosed() const { return m_bClosed; }
    py::object Path() const { return m_path.fsPath; }
    bool IsStrict() const { return m_bStrict; }
    int32_t HeaderSize() const { return m_nHeaderSize; }
    uint64_t FileLength() const { return m_nFileLength; }

    /// The samples of page k (from 1) exactly as the viewer shows them, damaged ones included.
    py::list Page(int64_t k);
    /// Every problem in the file, as (record, offset, what), in file order.
    py::list Problems();
    /// The number of sound records.
    size_t Length();
    /// Sample i of the sound records (negative from the end), or a list for a slice.
    py::object Item(py::handle key);
    /// Every sound record's (record number, offset): numpy int64, shape (n, 2).
    py::object Places();
    /// The samples at the given places, as Places gives them.
    py::list ReadAt(py::handle places);
    std::string Repr() const;

    /// Raises ValueError on a closed file, and drops the parent's readers in a child process.
    void CheckUsable();
    /// A reader at page 1: the one kept since the file was opened, or a new one.
    std::unique_ptr<CPageReader> TakeFreshReader();
    /// A reader showing `page`, with its pixels read; fewer pages when the file ends first.
    std::unique_ptr<CPageReader> ReaderAtPage(int64_t page);
    /// Runs fn and turns an operating-system failure into OSError with this file's path.
    template <class F> auto Guarded(F&& fn) -> decltype(fn());

private:
    /// The record index, made on first need by one pass that skips the pixels. Held by the
    /// caller while it reads, so closing the file in another thread cannot pull it away.
    std::shared_ptr<const CRecordIndex> Index();
    /// The sound record with this number at this offset, read on its own.
    PyObject* ReadRecord(int64_t record, uint64_t offset);

    CPathArgument m_path;
    bool m_bStrict = false;
    bool m_bClosed = false;
    uint64_t m_nForks = 0;
    int32_t m_nHeaderSize = 0;
    uint64_t m_nFileLength = 0;
    std::unique_ptr<CPageReader> m_fresh; // opened, page 1 read, not used yet
    std::unique_ptr<CPageReader> m_pageReader; // kept between calls of Page
    std::unique_ptr<CPageReader> m_recordReader; // kept between records read on their own
    std::shared_ptr<const CRecordIndex> m_index;
};

/// Iterates the sound records of a file in file order, page by page as the viewer reads them;
/// records with a problem are passed over (a strict file raises instead). The first page comes
/// with its pixels from the file's open; later pages are read without them, and each sound
/// sample's pixels are read when it is handed out, so that the pixels held are those the
/// caller keeps and the sample being read, never a page of them.
class CSampleIterator {
public:
    explicit CSampleIterator(py::object file);
    ~CSampleIterator();
    CSampleIterator(const CSampleIterator&) = delete;
    CSampleIterator& operator=(const CSampleIterator&) = delete;

    /// The next sample (a new reference), or null at the end with no error set.
    PyObject* Next();

private:
    /// Raises, for a strict file, at a problem the pager met since the last call.
    void CheckProblems(const CPageReader& pager);
    void Finish();

    py::object m_fileObject; // keeps the file alive
    CTcsFileObject* m_file = nullptr;
    std::unique_ptr<CPageReader> m_pager; // null while another thread reads with it
    std::shared_ptr<CPixelRecycler> m_recycler = std::make_shared<CPixelRecycler>();
    uint64_t m_nForks = 0;
    int64_t m_nPage = 1; // the page the pager holds
    bool m_bPageHasPixels = true; // the pager read that page with its pixels
    int m_nSlot = 0; // the next sample of that page
    size_t m_nProblemsSeen = 0;
    bool m_bFinished = false;
};

/// Binds TcsFile, its iterator and open().
void BindTcsFile(py::module_& module);
