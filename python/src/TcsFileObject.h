#pragma once
// A TCS file open from Python. Opening reads the header and notes which file the path names;
// readers are opened on need, by name, and must find that same file. Every reader it uses is
// taken out of the object while the GIL is held and read from with the GIL released (but for
// copies out of a map of the file, which keep the bus error guard in front under the GIL), so
// threads never share a reader and no lock is needed; a reader that is busy in one thread is
// simply not there for another, which opens its own. After a fork the child drops the
// parent's readers and opens its own; the record index, which is only data, stays.

#include "Errors.h"
#include "IndexState.h"
#include "PathArgument.h"
#include "PixelRecycler.h"
#include "SampleObject.h"

#include "PageReader.h"
#include "RecordIndex.h"

#include <pybind11/pybind11.h>

#include <memory>
#include <set>
#include <tuple>
#include <type_traits>
#include <vector>

namespace py = pybind11;

class CTcsFileObject {
public:
    /// Opens the file to read its header and tell which file it is, and closes it again: a
    /// file holds no descriptor and no pixels until it is used.
    CTcsFileObject(py::handle path, bool strict, bool skipEmpty = false);

    void Close();
    /// Closes the descriptors the file holds and lets go of the readers and pixels it keeps
    /// between calls; the record index and problems stay. The next use opens the file again.
    void Release();
    bool IsClosed() const { return m_bClosed; }
    py::object Path() const { return m_path.fsPath; }
    bool IsStrict() const { return m_bStrict; }
    /// Empty records (no lines, no label, no pixels) are left out of the samples.
    bool SkipsEmpty() const { return m_bSkipEmpty; }
    int32_t HeaderSize() const { return m_nHeaderSize; }
    uint64_t FileLength() const { return m_nFileLength; }
    /// The header as it stood when the file was opened, byte for byte, for a writer that copies
    /// it: the path may name another file since. ValueError for a header that cannot be used.
    py::bytes HeaderBytes() const;
    /// What pickle keeps of the file: its path, strict, and its record index when it has read
    /// one, so that the process that unpickles it need not read the file again.
    py::tuple State() const;
    /// The file that State describes; the index is taken only where the path names the file
    /// it was made of, unchanged since (read again on need otherwise).
    static std::unique_ptr<CTcsFileObject> FromState(const py::tuple& state);
    /// (st_dev, st_ino, st_size, st_mtime_ns) of the file as it was opened.
    py::tuple Identity() const;

    /// The samples of page k (from 1) exactly as the viewer shows them, damaged ones included:
    /// a quorlin.Page, the list of them that draws itself.
    py::object Page(int64_t k);
    /// The number of pages the viewer shows, from the record index.
    int64_t PageCount();
    /// Every problem in the file, as (record, offset, what), in file order: those of the record
    /// index, and those that iteration met since (where the file has become shorter).
    py::list Problems();
    /// The number of sound records.
    size_t Length();
    /// How many of them are empty records (none when they are skipped).
    size_t EmptyRecords();
    /// Sample i of the sound records (negative from the end), or a list for a slice or a
    /// sequence of indices.
    py::object Item(py::handle key);
    /// The samples at a sequence of indices, in the order given.
    py::list Items(py::handle indices);
    /// The samples at these indices (each from 0 and below Length(), IndexError otherwise) as
    /// a data set's items, (image, label) tuples equal to (sample.image, sample.label), made
    /// without making the samples; read in file order and listed in the order given.
    std::vector<py::object> ReadItems(const std::vector<int64_t>& indices);
    /// Every sound record's (record number, offset): numpy int64, shape (n, 2).
    py::object Places();
    /// The samples at the given places, as Places gives them.
    py::list ReadAt(py::handle places);
    std::string Repr() const;

    /// Raises ValueError on a closed file, and drops the parent's readers in a child process.
    void CheckUsable();
    /// A reader of this file that has read its header and no page. For iteration it passes over
    /// pixels and only pages forward. OSError(ESTALE) when the path names another file now.
    std::unique_ptr<CPageReader> OpenReader(bool forIteration = false);
    /// A reader showing `page`, with its pixels read; fewer pages when the file ends first.
    std::unique_ptr<CPageReader> ReaderAtPage(int64_t page);
    /// How long the file was when it was opened, or when its record index was read if longer:
    /// what iteration may expect to read.
    uint64_t PromisedLength() const;
    /// Keeps a problem that iteration met for Problems(), once.
    void NoteProblem(const CTcsProblem& problem);
    /// Notes that a problem has told that the file now ends at `end`; false when one had.
    bool NoteNewEnd(uint64_t end) { return m_toldEnds.insert(end).second; }
    /// Runs fn and turns an operating-system failure into OSError with this file's path.
    template <class F> auto Guarded(F&& fn) -> decltype(fn());

private:
    /// The record index, made on first need by one pass that skips the pixels. Held by the
    /// caller while it reads, so closing the file in another thread cannot pull it away.
    std::shared_ptr<const CRecordIndex> Index();
    /// The sound record with this number at this offset, read on its own; size is the bytes it
    /// takes when known (0 when not), so that just those are read.
    PyObject* ReadRecord(int64_t record, uint64_t offset, uint64_t size);
    /// The sound samples at these indices of the index (each below its size), read in file
    /// order and listed in the order given.
    py::list ReadIndices(const CRecordIndex& index, const std::vector<size_t>& wanted);
    /// Runs readAll(reader), which reads a batch of records, with the record reader. From the
    /// reader's second batch on, the records are copied out of a map of the file; when the file
    /// turns out to have been cut shorter inside bytes so copied, readAll runs again with a new
    /// reader, which reads from the file as it is now (and raises what it finds there).
    template <class F> void ReadBatch(F&& readAll);
    /// The sound records at these indices of the index (each below its size), read in file
    /// order, each taken out of the reader's slot 0 by take(reader), listed in the order given.
    /// A record on its own is one read of its bytes; more are a batch (ReadBatch).
    template <class Position, class Take>
    auto ReadInFileOrder(const CRecordIndex& index, const std::vector<Position>& wanted, Take take)
        -> std::vector<std::invoke_result_t<Take&, CPageReader&>>;
    /// Lends read(reader) the reader of records picked at random (opened on first use), and
    /// takes back what `reader` holds then, whatever happens: read may put a new one there.
    template <class F> decltype(auto) WithRecordReader(F&& read);
    /// Raises OSError(ESTALE) unless `now` is the file that was opened.
    void CheckSameFile(const CFileStatus& now) const;

    CPathArgument m_path;
    bool m_bStrict = false;
    bool m_bSkipEmpty = false;
    bool m_bClosed = false;
    uint64_t m_nForks = 0;
    int32_t m_nHeaderSize = 0;
    uint64_t m_nFileLength = 0;
    CFileStatus m_status; // as opened
    QByteArray m_header; // as opened; empty when it cannot be used
    QString m_strHeaderProblem; // why not, then
    std::unique_ptr<CPageReader> m_pageReader; // kept between calls of Page
    std::unique_ptr<CPageReader> m_recordReader; // kept between records read on their own
    std::shared_ptr<const CRecordIndex> m_index;
    std::vector<CTcsProblem> m_metProblems; // met by iteration, in the order met
    std::set<std::tuple<int64_t, uint64_t, QString>> m_metKeys; // the same, to keep each once
    std::set<uint64_t> m_toldEnds; // where those problems say that the file now ends
};

/// Iterates the sound records of a file in file order, page by page as the viewer reads them;
/// records with a problem are passed over (a strict file raises instead). The file is opened
/// at the first sample asked for; pages are read without their pixels, and each sound sample's
/// pixels are read when it is handed out, so that the pixels held are those the caller keeps
/// and the sample being read, never a page of them. When the file turns out shorter than it
/// was when it was opened, the iteration says so: a problem in the file's problems and a
/// RuntimeWarning at its end (a strict file raises DamagedFileError).
class CSampleIterator {
public:
    explicit CSampleIterator(py::object file);
    ~CSampleIterator();
    CSampleIterator(const CSampleIterator&) = delete;
    CSampleIterator& operator=(const CSampleIterator&) = delete;

    /// The next sample (a new reference), or null at the end with no error set.
    PyObject* Next();

private:
    /// A reader of the file showing page m_nPage (from 1), its pixels not read.
    std::unique_ptr<CPageReader> OpenAtPage();
    /// Keeps the problems the pager met since the last call in the file's problems; for a
    /// strict file, raises at the first of them.
    void TakeProblems(const CPageReader& pager);
    /// At the end of the file: says so when the file ended before where it was expected to.
    void CheckEnd(const CPageReader& pager);
    void Finish();

    py::object m_fileObject; // keeps the file alive
    CTcsFileObject* m_file = nullptr;
    std::unique_ptr<CPageReader>
        m_pager; // null before the first page, and while another thread reads with it
    bool m_bStarted = false; // the first page has been read
    std::shared_ptr<CPixelRecycler> m_recycler = std::make_shared<CPixelRecycler>();
    uint64_t m_nForks = 0;
    int64_t m_nPage = 1; // the page the pager holds
    int m_nSlot = 0; // the next sample of that page
    size_t m_nProblemsSeen = 0;
    bool m_bFinished = false;
};

/// Binds TcsFile, its iterator and open().
void BindTcsFile(py::module_& module);
