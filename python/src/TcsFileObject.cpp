#include "TcsFileObject.h"

#include "BusErrorGuard.h"
#include "Curation.h"
#include "ForkCount.h"
#include "TcsWriter.h"

#include <pybind11/numpy.h>

#include <algorithm>
#include <utility>
#include <vector>

using namespace pybind11::literals;

namespace {

/// Opens the file and reads its header, and no page. Needs no GIL.
std::unique_ptr<CPageReader> OpenHeader(const QString& name, bool forIteration)
{
    // Iteration pages forward only and reads the pixels of each sample as it hands it out.
    auto reader =
        std::make_unique<CPageReader>(CReaderMode{.bSkipPixels = forIteration, .bForwardOnly = forIteration});
    CFileException error;
    if (!reader->m_file.Open(name, CFile::modeRead, &error))
        throw error;
    reader->m_bFileOpen = true;
    // A reader that may pick records at random reads the header and no more: a data set
    // reopens its files often, and reading ahead would read a buffer of records never asked for.
    if (!forIteration)
        reader->m_file.SeekForRead(0, tcs::kMaxHeaderSize);
    reader->ReadHeader();
    return reader;
}

/// The records and bytes this thread has copied out of maps of files since it last let the
/// other threads have the GIL.
struct CMappedCopies {
    static constexpr unsigned kRecordsATurn = 64;
    static constexpr uint64_t kBytesATurn = 4 << 20;
    unsigned nRecords = 0;
    uint64_t nBytes = 0;
};
thread_local CMappedCopies t_mappedCopies;

/// Reads the sound record with this number at this offset into slot 0 of the reader. A record
/// that is not there or not sound any more (the file has changed since it was found) raises
/// DamagedFileError; a sound one that takes other bytes than the index's `size` says (0: not
/// known), OSError(ESTALE). Needs the GIL; reads from the file without it.
void ReadSoundRecordIntoSlot(CPageReader& reader, int64_t record, uint64_t offset, uint64_t size)
{
    bool found = false;
    const size_t problemsBefore = reader.m_problems.size();
    if (reader.m_file.ReadsThroughMap()) {
        // Copies out of the map are made with the GIL held, so that no Python code (such as
        // signal.signal in the main thread) installs a bus error handler between the check
        // that ours is in front and the copies it guards: a page cut away under them would
        // fault into that handler, which loops for ever or ends the process. The batch put ours
        // in front when it began (CFile::MapForRandomReads); other threads get their turn every
        // few records, and ours is put in front again after it.
        CMappedCopies& copies = t_mappedCopies;
        if (++copies.nRecords > CMappedCopies::kRecordsATurn || copies.nBytes > CMappedCopies::kBytesATurn) {
            copies = {};
            {
                py::gil_scoped_release othersTurn;
            }
            KeepBusErrorHandler();
        }
        found = reader.ReadRecordAt(offset, record, size);
        copies.nBytes += found ? reader.Sample(0).nSize : 0;
    } else {
        py::gil_scoped_release unlocked;
        found = reader.ReadRecordAt(offset, record, size);
    }
    // The problem met by this read: the reader's list holds those of earlier reads too.
    const CTcsProblem* problem = reader.RecordAtProblem();
    if (!found || problem) {
        if (problem)
            throw CDamagedFile{*problem};
        if (reader.m_problems.size() > problemsBefore) // where the file now ends
            throw CDamagedFile{reader.m_problems.back()};
        // Problems are in English here, as tcstool's JSON gives them.
        const QString what = QStringLiteral("no record is there any more");
        throw CDamagedFile{CTcsProblem{record, offset, what, what}};
    }
    // A file written over in place (same inode) parses at the old offset as whatever its new
    // bytes say, often a sound record of other sizes: it must be the record the index saw.
    const uint64_t foundSize = reader.Sample(0).nSize;
    if (size > 0 && foundSize != size)
        throw CFileChanged("record " + std::to_string(record) + " at byte " + std::to_string(offset) +
            " takes " + std::to_string(foundSize) + " bytes, not the " + std::to_string(size) +
            " its index found there: the file has changed since it was indexed");
}

/// The same, taken as a Sample.
PyObject* ReadSoundRecord(CPageReader& reader, int64_t record, uint64_t offset, uint64_t size)
{
    ReadSoundRecordIntoSlot(reader, record, offset, size);
    return TakeSample(reader, 0);
}

/// Moves a reader forward until it shows `page` with its pixels; the pages before it are
/// passed over without reading their pixels. Stops at the end of the file. Needs no GIL.
void MoveToPage(CPageReader& reader, int64_t page)
{
    // A reader that has read only its header has begun no page yet.
    bool more = reader.m_nPage == 0 || reader.m_nSamples > 0;
    while (more && reader.m_nPage < page - 1) {
        reader.PassOverPage();
        more = reader.m_nSamples > 0;
    }
    if (more && reader.m_nPage < page)
        reader.ReadPage();
}

/// Puts a reader back where it was taken from when the caller is done, whatever happens.
class CReaderLoan {
public:
    CReaderLoan(std::unique_ptr<CPageReader>& home, std::unique_ptr<CPageReader>& reader,
        const bool* pClosed = nullptr)
        : m_home(home), m_reader(reader), m_pClosed(pClosed)
    {
    }
    ~CReaderLoan()
    {
        if (m_pClosed && *m_pClosed)
            m_reader.reset(); // closed meanwhile in another thread
        else
            m_home = std::move(m_reader);
    }
    CReaderLoan(const CReaderLoan&) = delete;
    CReaderLoan& operator=(const CReaderLoan&) = delete;

private:
    std::unique_ptr<CPageReader>& m_home;
    std::unique_ptr<CPageReader>& m_reader;
    const bool* m_pClosed;
};

/// quorlin.Problem(record, offset, what).
py::object ProblemTuple(const CTcsProblem& problem)
{
    static const py::object* kind = new py::object(py::module_::import("quorlin._errors").attr("Problem"));
    return (*kind)(problem.nRecord, problem.nOffset, problem.strWhat.toStdString());
}

/// The IndexError of an index outside a file of `count` samples, worded with the index as asked.
[[noreturn]] void ThrowOutOfRange(int64_t asked, int64_t count)
{
    throw py::index_error(
        "sample index " + std::to_string(asked) + " is out of range (" + std::to_string(count) + " samples)");
}

/// The positions of `wanted` in the order of the file (ascending, equal ones as asked), so that
/// the disk goes one way and records next to each other are read on from one another.
template <class Index> std::vector<size_t> FileOrder(const std::vector<Index>& wanted)
{
    std::vector<size_t> order(wanted.size());
    for (size_t k = 0; k < order.size(); ++k)
        order[k] = k;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return wanted[a] < wanted[b]; });
    return order;
}

/// The indices in a sequence of ints (a list, a tuple, a numpy integer array), each checked
/// against count and negative ones counted from the end.
std::vector<size_t> SampleIndices(py::handle key, Py_ssize_t count)
{
    const py::array given = py::array::ensure(key);
    if (!given || given.ndim() != 1 ||
        (given.size() > 0 && given.dtype().kind() != 'i' && given.dtype().kind() != 'u'))
        throw py::type_error("samples are picked by an int, a slice or a sequence of ints");
    std::vector<size_t> wanted;
    wanted.reserve(static_cast<size_t>(given.size()));
    if (given.size() == 0)
        return wanted;
    if (given.dtype().kind() == 'u' && given.itemsize() >= 8) {
        // Cast to int64, the largest would wrap to negative ones and count from the end.
        const auto unsigned64 = py::array_t<uint64_t, py::array::forcecast>::ensure(given);
        if (!unsigned64)
            throw py::error_already_set();
        const auto view = unsigned64.unchecked<1>();
        for (py::ssize_t k = 0; k < view.shape(0); ++k)
            if (view(k) >= static_cast<uint64_t>(count))
                throw py::index_error("sample index " + std::to_string(view(k)) + " is out of range (" +
                    std::to_string(count) + " samples)");
    }
    const auto values = py::array_t<int64_t, py::array::forcecast>::ensure(given);
    if (!values)
        throw py::error_already_set();
    const auto view = values.unchecked<1>();
    for (py::ssize_t k = 0; k < view.shape(0); ++k) {
        const int64_t asked = view(k);
        const int64_t i = asked < 0 ? asked + count : asked;
        if (i < 0 || i >= count)
            ThrowOutOfRange(asked, count);
        wanted.push_back(static_cast<size_t>(i));
    }
    return wanted;
}

py::object Steal(PyObject* object)
{
    if (!object)
        throw py::error_already_set();
    return py::reinterpret_steal<py::object>(object);
}

} // namespace

template <class F> auto CTcsFileObject::Guarded(F&& fn) -> decltype(fn())
{
    try {
        return fn();
    } catch (...) {
        // The way out to Python: an OSError names the path as the caller gave it.
        SetPythonError(std::current_exception(), m_path.fsPath);
        throw py::error_already_set();
    }
}

CTcsFileObject::CTcsFileObject(py::handle path, bool strict, bool skipEmpty)
    : m_path(ToPathArgument(path)), m_bStrict(strict), m_bSkipEmpty(skipEmpty), m_nForks(ForkCount())
{
    Guarded([&] {
        {
            py::gil_scoped_release unlocked;
            // Closed again at the end of this block: the readers are opened when needed.
            const std::unique_ptr<CPageReader> reader = OpenHeader(m_path.name, false);
            m_status = reader->m_file.GetStatus();
            m_nHeaderSize = reader->m_nHeaderSize;
            m_nFileLength = reader->m_nFileLength;
            // Reading a header adds a problem only when the header cannot be used.
            if (reader->m_problems.empty())
                m_header = TcsHeaderBytes(*reader);
            else
                m_strHeaderProblem = reader->m_problems.front().strWhat;
        }
        // A strict file is checked whole before it is handed out.
        if (m_bStrict && !Index()->Problems().empty())
            throw CDamagedFile{Index()->Problems().front()};
    });
}

void CTcsFileObject::Close()
{
    m_bClosed = true;
    Release();
    m_index.reset();
}

void CTcsFileObject::Release()
{
    m_pageReader.reset();
    m_recordReader.reset();
}

py::tuple CTcsFileObject::State() const
{
    return py::make_tuple(
        m_path.fsPath, m_bStrict, m_index ? py::object(IndexState(*m_index)) : py::none(), m_bSkipEmpty);
}

std::unique_ptr<CTcsFileObject> CTcsFileObject::FromState(const py::tuple& state)
{
    // A pickle is outside input: every part of the type State gives, or no TcsFile.
    const auto flag = [](py::handle part) { return PyBool_Check(part.ptr()); };
    if ((state.size() != 2 && state.size() != 4) || // 2: kept by an earlier version, with no index
        (!PyUnicode_Check(state[0].ptr()) && !PyBytes_Check(state[0].ptr())) || !flag(state[1]) ||
        (state.size() == 4 && (!flag(state[3]) || !(state[2].is_none() || PyTuple_Check(state[2].ptr())))))
        throw py::value_error("not a pickled TcsFile");
    // Opened as not strict, so that a strict file is checked against the index it brings
    // rather than by reading the file whole again.
    auto file = std::make_unique<CTcsFileObject>(state[0], false, state.size() == 4 && state[3].cast<bool>());
    if (state.size() == 4 && !state[2].is_none()) {
        std::shared_ptr<const CRecordIndex> index = IndexFromState(state[2]);
        const CFileStatus& was = index->FileStatus();
        const CFileStatus& now = file->m_status;
        if (was.SameFileAs(now) && was.nSize == now.nSize && was.nModifiedNs == now.nModifiedNs &&
            index->HeaderSize() == file->m_nHeaderSize)
            file->m_index = std::move(index);
    }
    file->m_bStrict = state[1].cast<bool>();
    if (file->m_bStrict)
        file->Guarded([&] {
            if (!file->Index()->Problems().empty())
                throw CDamagedFile{file->Index()->Problems().front()};
        });
    return file;
}

py::bytes CTcsFileObject::HeaderBytes() const
{
    if (m_header.isEmpty())
        throw py::value_error(py::str("{}: the header cannot be copied: {}")
                                  .format(py::module_::import("os").attr("fsdecode")(m_path.fsPath),
                                      m_strHeaderProblem.toStdString())
                                  .cast<std::string>());
    return py::bytes(m_header.constData(), static_cast<size_t>(m_header.size()));
}

py::tuple CTcsFileObject::Identity() const
{
    return py::make_tuple(m_status.nDevice, m_status.nInode, m_status.nSize, m_status.nModifiedNs);
}

void CTcsFileObject::CheckUsable()
{
    if (m_bClosed)
        throw py::value_error("I/O operation on a closed TCS file");
    if (ForkCount() != m_nForks) {
        // A child after fork: the readers are the parent's. Open new ones when needed.
        m_nForks = ForkCount();
        Release();
    }
}

void CTcsFileObject::CheckSameFile(const CFileStatus& now) const
{
    if (!now.SameFileAs(m_status))
        RaiseFileChanged("the path names another file than the one opened", m_path.fsPath);
}

std::unique_ptr<CPageReader> CTcsFileObject::OpenReader(bool forIteration)
{
    std::unique_ptr<CPageReader> reader;
    CFileStatus status;
    {
        py::gil_scoped_release unlocked;
        reader = OpenHeader(m_path.name, forIteration);
        status = reader->m_file.GetStatus();
    }
    CheckSameFile(status);
    return reader;
}

std::unique_ptr<CPageReader> CTcsFileObject::ReaderAtPage(int64_t page)
{
    std::unique_ptr<CPageReader> reader = OpenReader();
    py::gil_scoped_release unlocked;
    MoveToPage(*reader, page);
    return reader;
}

uint64_t CTcsFileObject::PromisedLength() const
{
    return std::max(m_nFileLength, m_index ? m_index->FileLength() : 0);
}

void CTcsFileObject::NoteProblem(const CTcsProblem& problem)
{
    if (m_metKeys.emplace(problem.nRecord, problem.nOffset, problem.strWhat).second)
        m_metProblems.push_back(problem);
}

std::shared_ptr<const CRecordIndex> CTcsFileObject::Index()
{
    if (!m_index) {
        auto index = std::make_shared<CRecordIndex>();
        {
            py::gil_scoped_release unlocked;
            // As the file was when it was opened: iteration reads no further either.
            index->Build(m_path.name, {}, m_nFileLength);
            if (m_bSkipEmpty)
                index->LeaveOutEmpty();
        }
        if (m_bClosed)
            throw py::value_error("I/O operation on a closed TCS file");
        CheckSameFile(index->FileStatus());
        m_index = std::move(index);
    }
    return m_index;
}

py::object CTcsFileObject::Page(int64_t k)
{
    CheckUsable();
    if (k < 1)
        throw py::index_error("pages are counted from 1");
    return Guarded([&] {
        std::unique_ptr<CPageReader> reader = std::move(m_pageReader);
        if (m_index && k <= m_index->Pages() && k <= INT32_MAX) {
            // The index knows where every page starts: one seek, as going back does.
            if (!reader)
                reader = OpenReader();
            const auto pages = static_cast<size_t>(m_index->Pages());
            if (reader->m_pageStart.size() < pages)
                reader->InstallPageStarts(m_index->PageStarts());
            py::gil_scoped_release unlocked;
            reader->ReadPageAt(static_cast<int32_t>(k));
        } else if (reader && reader->m_nPage < k) {
            py::gil_scoped_release unlocked;
            MoveToPage(*reader, k);
        } else {
            reader = ReaderAtPage(k);
        }
        if (reader->m_nSamples == 0 || reader->m_nPage != k) {
            const int32_t last = reader->m_nPage;
            m_pageReader = std::move(reader);
            throw py::index_error(
                "page " + std::to_string(k) + " is past the last page (" + std::to_string(last) + ")");
        }
        py::list samples;
        for (int slot = 0; slot < reader->m_nSamples; ++slot)
            samples.append(Steal(TakeSample(*reader, slot)));
        if (!m_bClosed)
            m_pageReader = std::move(reader);
        return py::module_::import("quorlin._page").attr("Page")(samples, k);
    });
}

int64_t CTcsFileObject::PageCount()
{
    CheckUsable();
    return Guarded([&] { return Index()->Pages(); });
}

py::list CTcsFileObject::Problems()
{
    CheckUsable();
    return Guarded([&] {
        const auto index = Index();
        std::vector<CTcsProblem> all = index->Problems();
        std::set<std::tuple<int64_t, uint64_t, QString>> listed;
        for (const CTcsProblem& problem : all)
            listed.emplace(problem.nRecord, problem.nOffset, problem.strWhat);
        for (const CTcsProblem& problem : m_metProblems)
            if (!listed.count({problem.nRecord, problem.nOffset, problem.strWhat}))
                all.push_back(problem);
        // Those met while reading go among the index's at their place in the file.
        if (all.size() > index->Problems().size())
            std::stable_sort(all.begin(), all.end(),
                [](const CTcsProblem& a, const CTcsProblem& b) { return a.nOffset < b.nOffset; });
        py::list problems;
        for (const CTcsProblem& problem : all)
            problems.append(ProblemTuple(problem));
        return problems;
    });
}

size_t CTcsFileObject::Length()
{
    CheckUsable();
    return Guarded([&] { return Index()->Entries().size(); });
}

size_t CTcsFileObject::EmptyRecords()
{
    CheckUsable();
    return Guarded([&] {
        const auto index = Index();
        return static_cast<size_t>(std::count_if(index->Entries().begin(), index->Entries().end(),
            [](const CRecordIndex::CEntry& entry) { return entry.IsEmpty(); }));
    });
}

template <class F> decltype(auto) CTcsFileObject::WithRecordReader(F&& read)
{
    std::unique_ptr<CPageReader> reader = std::move(m_recordReader);
    if (!reader)
        reader = OpenReader();
    const CReaderLoan loan(m_recordReader, reader, &m_bClosed);
    return read(reader);
}

template <class F> void CTcsFileObject::ReadBatch(F&& readAll)
{
    WithRecordReader([&](std::unique_ptr<CPageReader>& reader) {
        CFile& file = reader->m_file;
        if (!file.MapForRandomReads(reader->ReadLimit())) {
            readAll(*reader);
            return;
        }
        bool stillInFile = false;
        std::exception_ptr failure;
        {
            // Records on their own are read from the file again however the batch ends.
            const struct CMappedBatch {
                CFile& file;
                ~CMappedBatch() { file.ReadWithoutMap(); }
            } batch{file};
            try {
                readAll(*reader);
            } catch (...) {
                // Zeros copied from a page cut short may be what failed: known only below.
                failure = std::current_exception();
            }
            stillInFile = file.MappedReadsStillInFile();
        }
        if (stillInFile) {
            if (failure)
                std::rethrow_exception(failure);
            return;
        }
        // The file has been cut shorter inside bytes copied out of the map: after its new end
        // they read as zeros that the file never held, and the reader may have taken them in.
        reader = OpenReader();
        readAll(*reader);
    });
}

PyObject* CTcsFileObject::ReadRecord(int64_t record, uint64_t offset, uint64_t size)
{
    return WithRecordReader(
        [&](std::unique_ptr<CPageReader>& reader) { return ReadSoundRecord(*reader, record, offset, size); });
}

template <class Position, class Take>
auto CTcsFileObject::ReadInFileOrder(const CRecordIndex& index, const std::vector<Position>& wanted,
    Take take) -> std::vector<std::invoke_result_t<Take&, CPageReader&>>
{
    const auto& entries = index.Entries();
    // Read in file order, handed out in the order asked for.
    const std::vector<size_t> order = FileOrder(wanted);
    std::vector<std::invoke_result_t<Take&, CPageReader&>> taken(wanted.size());
    const auto readAll = [&](CPageReader& reader) {
        for (const size_t k : order) {
            const CRecordIndex::CEntry& entry = entries[static_cast<size_t>(wanted[k])];
            ReadSoundRecordIntoSlot(reader, entry.nRecord, entry.nOffset, entry.nSize);
            taken[k] = take(reader);
        }
    };
    if (wanted.size() == 1)
        WithRecordReader([&](std::unique_ptr<CPageReader>& reader) { readAll(*reader); });
    else if (!wanted.empty())
        ReadBatch(readAll);
    return taken;
}

std::vector<py::object> CTcsFileObject::ReadItems(const std::vector<int64_t>& indices)
{
    CheckUsable();
    return Guarded([&] {
        const auto index = Index();
        const auto& entries = index->Entries();
        const auto count = static_cast<int64_t>(entries.size());
        for (const int64_t i : indices)
            if (i < 0 || i >= count) // the file is not what it was when the caller counted it
                ThrowOutOfRange(i, count);
        std::vector<CItemParts> parts =
            ReadInFileOrder(*index, indices, [](CPageReader& reader) { return TakeItemParts(reader, 0); });
        // The items after the reading, one after another: made between the reads, they cost
        // more (what makes them is no longer in the cache).
        std::vector<py::object> items(indices.size());
        for (size_t k = 0; k < items.size(); ++k)
            items[k] = Steal(ImageAndLabel(std::move(parts[k])));
        return items;
    });
}

py::object CTcsFileObject::Item(py::handle key)
{
    CheckUsable();
    return Guarded([&]() -> py::object {
        const auto index = Index();
        const auto& entries = index->Entries();
        const auto count = static_cast<Py_ssize_t>(entries.size());
        // A list of samples shows itself in a notebook as one picture of them.
        const auto gallery = [](py::list samples) {
            return py::module_::import("quorlin._evaluation").attr("Gallery")(std::move(samples));
        };
        if (PySlice_Check(key.ptr())) {
            Py_ssize_t start = 0, stop = 0, step = 0;
            if (PySlice_Unpack(key.ptr(), &start, &stop, &step) != 0)
                throw py::error_already_set();
            const Py_ssize_t n = PySlice_AdjustIndices(count, &start, &stop, step);
            std::vector<size_t> wanted;
            wanted.reserve(static_cast<size_t>(n));
            for (Py_ssize_t k = 0, i = start; k < n; ++k, i += step)
                wanted.push_back(static_cast<size_t>(i));
            return gallery(ReadIndices(*index, wanted));
        }
        // A numpy array has an index too (when it holds one value), but it is a sequence.
        if (!PyIndex_Check(key.ptr()) || PySequence_Check(key.ptr()))
            return gallery(ReadIndices(*index, SampleIndices(key, count)));
        const Py_ssize_t given = PyNumber_AsSsize_t(key.ptr(), PyExc_IndexError);
        if (given == -1 && PyErr_Occurred())
            throw py::error_already_set();
        const Py_ssize_t i = given < 0 ? given + count : given;
        if (i < 0 || i >= count)
            ThrowOutOfRange(given, count);
        const CRecordIndex::CEntry entry = entries[static_cast<size_t>(i)];
        return Steal(ReadRecord(entry.nRecord, entry.nOffset, entry.nSize));
    });
}

py::list CTcsFileObject::Items(py::handle indices)
{
    CheckUsable();
    return Guarded([&] {
        const auto index = Index();
        return ReadIndices(*index, SampleIndices(indices, static_cast<Py_ssize_t>(index->Entries().size())));
    });
}

py::list CTcsFileObject::ReadIndices(const CRecordIndex& index, const std::vector<size_t>& wanted)
{
    std::vector<py::object> samples =
        ReadInFileOrder(index, wanted, [](CPageReader& reader) { return Steal(TakeSample(reader, 0)); });
    py::list list(wanted.size());
    for (size_t k = 0; k < samples.size(); ++k)
        list[k] = std::move(samples[k]);
    return list;
}

py::object CTcsFileObject::Places()
{
    CheckUsable();
    return Guarded([&] {
        const auto index = Index();
        const auto& entries = index->Entries();
        py::array_t<int64_t> places({static_cast<py::ssize_t>(entries.size()), py::ssize_t{2}});
        auto out = places.mutable_unchecked<2>();
        for (size_t i = 0; i < entries.size(); ++i) {
            out(static_cast<py::ssize_t>(i), 0) = entries[i].nRecord;
            out(static_cast<py::ssize_t>(i), 1) = static_cast<int64_t>(entries[i].nOffset);
        }
        return py::object(std::move(places));
    });
}

py::list CTcsFileObject::ReadAt(py::handle places)
{
    CheckUsable();
    const auto array = py::array_t<int64_t, py::array::c_style | py::array::forcecast>::ensure(places);
    if (!array || array.ndim() != 2 || array.shape(1) != 2)
        throw py::value_error("places must be (record, offset) pairs, as places() gives them");
    const auto pairs = array.unchecked<2>();
    return Guarded([&] {
        py::list samples;
        const auto readAll = [&](CPageReader* reader) {
            samples = py::list();
            for (py::ssize_t k = 0; k < pairs.shape(0); ++k) {
                if (pairs(k, 0) < 1 || pairs(k, 1) < 0)
                    throw py::value_error("not a place of a record");
                const auto offset = static_cast<uint64_t>(pairs(k, 1));
                samples.append(Steal(reader ? ReadSoundRecord(*reader, pairs(k, 0), offset, 0)
                                            : ReadRecord(pairs(k, 0), offset, 0)));
            }
        };
        if (pairs.shape(0) > 1)
            ReadBatch([&](CPageReader& reader) { readAll(&reader); });
        else
            readAll(nullptr);
        return samples;
    });
}

std::string CTcsFileObject::Repr() const
{
    return "<quorlin.TcsFile " + py::repr(m_path.fsPath).cast<std::string>() +
        (m_bClosed ? " (closed)>" : ">");
}

CSampleIterator::CSampleIterator(py::object file) : m_fileObject(std::move(file))
{
    m_file = m_fileObject.cast<CTcsFileObject*>();
    m_file->CheckUsable();
    m_nForks = ForkCount();
}

CSampleIterator::~CSampleIterator() { m_recycler->Close(); }

std::unique_ptr<CPageReader> CSampleIterator::OpenAtPage()
{
    std::unique_ptr<CPageReader> pager = m_file->OpenReader(true);
    // Iteration gives the samples that len() counts: a file grown since is read as it was.
    pager->ReadAsOfLength(m_file->PromisedLength());
    {
        py::gil_scoped_release unlocked;
        do
            pager->ReadPage();
        while (pager->m_nSamples > 0 && pager->m_nPage < m_nPage);
    }
    return pager;
}

void CSampleIterator::TakeProblems(const CPageReader& pager)
{
    const size_t seen = std::exchange(m_nProblemsSeen, pager.m_problems.size());
    for (size_t k = seen; k < pager.m_problems.size(); ++k)
        m_file->NoteProblem(pager.m_problems[k]);
    if (m_file->IsStrict() && seen < pager.m_problems.size())
        throw CDamagedFile{pager.m_problems[seen]};
}

void CSampleIterator::CheckEnd(const CPageReader& pager)
{
    // Where this reading ended: the file's length when the reader opened it, or where reading
    // met a new end since (the reader's problems have told that one).
    const bool cut = pager.FileBecameShorter();
    const uint64_t reached = cut ? pager.ReadLimit() : pager.m_nFileLength;
    if (cut)
        m_file->NoteNewEnd(reached);
    const uint64_t promised = std::max(m_file->PromisedLength(), pager.m_nFileLength);
    // Forward paging meets a new end only where it reads: bytes it took from its read-ahead or
    // passed over may be gone as well.
    const uint64_t now = std::min(reached, pager.m_file.GetLength());
    if (now < promised && m_file->NoteNewEnd(now)) {
        // Said once for the file, by whichever iteration finds it first. Problems are in
        // English here, as tcstool's JSON gives them.
        const CProblemText what =
            CProblemText(QT_TRANSLATE_NOOP("CPageReader",
                             "the file now ends here; it was %1 bytes long when it was opened"))
                .Arg(promised);
        const CTcsProblem problem{0, now, what.English(), what.English()};
        m_file->NoteProblem(problem);
        if (m_file->IsStrict())
            throw CDamagedFile{problem};
    }
    if (!cut && reached >= promised)
        return; // every sample that the file held when it was opened has been read
    const py::str message =
        py::str("{}: the file has become shorter while it was read: iteration ends at byte {}, "
                "not at {}; the samples after it are missing (see the problems)")
            .format(py::repr(m_file->Path()), reached, promised);
    if (PyErr_WarnEx(PyExc_RuntimeWarning, message.cast<std::string>().c_str(), 1) != 0)
        throw py::error_already_set();
}

void CSampleIterator::Finish()
{
    m_bFinished = true;
    m_pager.reset();
    m_recycler->Close();
}

PyObject* CSampleIterator::Next()
{
    if (m_bFinished)
        return nullptr;
    m_file->CheckUsable();
    if (m_bStarted && !m_pager)
        throw py::value_error("the iterator is in use in another thread");
    return m_file->Guarded([&]() -> PyObject* {
        std::unique_ptr<CPageReader> pager = std::move(m_pager);
        const CReaderLoan loan(m_pager, pager);
        if (!m_bStarted || ForkCount() != m_nForks) {
            // The first page, or the same place in a child after fork, through a reader of its own.
            const bool child = m_bStarted;
            m_bStarted = true; // other threads find the iterator in use from here on
            // A file that cannot be opened leaves the iterator as it was, to be tried again.
            struct CStartGuard {
                bool& started;
                bool opened = false;
                bool before;
                ~CStartGuard()
                {
                    if (!opened)
                        started = before;
                }
            } guard{m_bStarted, false, child};
            pager = OpenAtPage();
            guard.opened = true;
            m_nForks = ForkCount();
            m_nProblemsSeen = 0;
            if (child)
                m_nProblemsSeen = pager->m_problems.size(); // the parent has seen them
            else
                TakeProblems(*pager);
        }
        for (;;) {
            while (m_nSlot < pager->m_nSamples) {
                const int k = m_nSlot++;
                if (pager->Sample(k).pProblem) {
                    if (m_file->IsStrict())
                        throw CDamagedFile{*pager->Sample(k).pProblem};
                    continue; // only sound records
                }
                if (m_file->SkipsEmpty() && pager->Sample(k).nSize == CRecordIndex::CEntry::kEmptyRecordBytes)
                    continue;
                // Read into the buffer of the sample let go of last.
                m_recycler->GiveTo(*pager, k);
                bool read = false;
                {
                    py::gil_scoped_release unlocked;
                    read = pager->ReadPixels(k);
                }
                if (!read) {
                    // The file has become shorter since the page was read: the reader now
                    // holds the record as cut short by the new end, with its problem.
                    TakeProblems(*pager);
                    if (!pager->Sample(k).pProblem) {
                        const QString what = QStringLiteral("the file ends inside the record's pixels");
                        const CSampleRef cut = pager->Sample(k);
                        const CTcsProblem problem{cut.nRecord, cut.nOffset, what, what};
                        m_file->NoteProblem(problem);
                        if (m_file->IsStrict())
                            throw CDamagedFile{problem};
                    }
                    continue;
                }
                if (PyObject* taken = TakeSample(*pager, k, m_recycler))
                    return taken;
                throw py::error_already_set();
            }
            if (pager->m_nSamples == 0) {
                const std::unique_ptr<CPageReader> ended = std::move(pager);
                Finish();
                CheckEnd(*ended);
                return nullptr;
            }
            {
                py::gil_scoped_release unlocked;
                pager->ReadPage();
            }
            m_nPage = pager->m_nPage;
            m_nSlot = 0;
            TakeProblems(*pager);
        }
    });
}

namespace {

/// The iterator as a plain CPython type: its __next__ is a slot call, not a bound method call.
struct CIteratorObject {
    PyObject ob_base;
    CSampleIterator* iterator;
};

PyObject* IteratorNext(PyObject* self)
{
    try {
        return reinterpret_cast<CIteratorObject*>(self)->iterator->Next();
    } catch (...) {
        SetPythonError(std::current_exception());
        return nullptr;
    }
}

void IteratorDealloc(PyObject* self)
{
    PyTypeObject* type = Py_TYPE(self);
    delete reinterpret_cast<CIteratorObject*>(self)->iterator;
    PyObject_Free(self);
    Py_DECREF(type);
}

PyType_Slot g_iteratorSlots[] = {
    {Py_tp_dealloc, reinterpret_cast<void*>(IteratorDealloc)},
    {Py_tp_doc, const_cast<char*>("Iterates the sound samples of a TcsFile in file order.")},
    {Py_tp_iter, reinterpret_cast<void*>(PyObject_SelfIter)},
    {Py_tp_iternext, reinterpret_cast<void*>(IteratorNext)},
    {0, nullptr},
};

PyType_Spec g_iteratorSpec = {"quorlin.SampleIterator", sizeof(CIteratorObject), 0,
    Py_TPFLAGS_DEFAULT | Py_TPFLAGS_DISALLOW_INSTANTIATION, g_iteratorSlots};

PyTypeObject* g_iteratorType = nullptr;

py::object NewIterator(py::object file)
{
    auto iterator = std::make_unique<CSampleIterator>(std::move(file));
    CIteratorObject* object = PyObject_New(CIteratorObject, g_iteratorType);
    if (!object)
        throw py::error_already_set();
    object->iterator = iterator.release();
    return py::reinterpret_steal<py::object>(reinterpret_cast<PyObject*>(object));
}

} // namespace

void BindTcsFile(py::module_& module)
{
    RegisterErrorTranslator();
    g_iteratorType = reinterpret_cast<PyTypeObject*>(PyType_FromSpec(&g_iteratorSpec));
    if (!g_iteratorType)
        throw py::error_already_set();
    module.add_object("SampleIterator", reinterpret_cast<PyObject*>(g_iteratorType));

    const auto open = [](py::handle path, bool strict, bool skipEmpty) {
        return std::make_unique<CTcsFileObject>(path, strict, skipEmpty);
    };

    py::class_<CTcsFileObject>(module, "TcsFile",
        "An open TCS file. Iterating gives its sound samples in file order; len(f), f[i] and "
        "f[i:j] index them; page(k) gives a page as the viewer shows it; problems lists what is "
        "damaged. Use quorlin.open() to make one. Opening reads only the header; the file is "
        "opened again for reading when it is used, and must then be the same file.")
        .def(py::init(open), "path"_a, "strict"_a = false, "skip_empty"_a = false)
        .def("close", &CTcsFileObject::Close, "Closes the file; further use raises ValueError.")
        .def("release", &CTcsFileObject::Release,
            "Closes the descriptors the file holds and lets go of what its readers keep between "
            "calls; the file stays usable (its index and problems are kept) and opens itself again "
            "on its next use, which must find the same file there (OSError otherwise). For holders "
            "of many files, as TcsDataset is; iterators keep their own descriptor until they end.")
        .def_property_readonly("closed", &CTcsFileObject::IsClosed, "True once close() has been called.")
        .def("__enter__",
            [](py::object self) {
                self.cast<CTcsFileObject&>().CheckUsable();
                return self;
            })
        .def("__exit__", [](CTcsFileObject& file, const py::args&) { file.Close(); })
        .def(
            "__iter__", [](py::object self) { return NewIterator(std::move(self)); },
            "The sound samples in file order, read page by page without the record index; damaged "
            "records are left out (a strict file raises DamagedFileError instead). The file is "
            "opened at the first sample asked for. When the file has become shorter than it was at "
            "open() (or when the index was read), iteration ends where the file now ends, the "
            "problems say where, and a RuntimeWarning says that the samples after it are missing "
            "(a strict file raises DamagedFileError instead).")
        .def("__len__", &CTcsFileObject::Length,
            "The number of sound records. The first use (of len, indexing or problems) reads the "
            "file's record index: one pass that skips the pixels.")
        .def("__getitem__", &CTcsFileObject::Item, "i"_a,
            "Sound sample i (negative counts from the end), or a list of them (a quorlin.Gallery, "
            "which a notebook shows as one picture) for a slice or a "
            "sequence of indices (a list, a tuple, a numpy integer array). A sample read on its own "
            "costs one read of its record's bytes; a list is read in file order (from the second "
            "list on, copied out of a map of the file) and handed out in the order asked for. "
            "DamagedFileError when the file has changed since the index was "
            "read and the record is no longer sound.")
        .def("__getitems__", &CTcsFileObject::Items, "indices"_a,
            "The samples at these indices, as f[list] gives them: PyTorch's fetchers ask a "
            "dataset for a batch this way.")
        .def("page", &CTcsFileObject::Page, "k"_a,
            "The samples of page k (from 1, five records a page) exactly as the viewer shows "
            "them, damaged records included, as a quorlin.Page: a list that Jupyter shows as "
            "tcstool render draws the page. IndexError past the last page.")
        .def_property_readonly("page_count", &CTcsFileObject::PageCount,
            "The number of pages the viewer shows (five records a page, damaged ones included); "
            "the first use reads the record index, as len() does.")
        .def(
            "_repr_html_",
            [](py::object self) { return py::module_::import("quorlin._html").attr("file_table")(self); },
            "A short HTML table for Jupyter: the path, samples, pages and problems.")
        .def_property_readonly("problems", &CTcsFileObject::Problems,
            "Every problem in the file as (record, offset, what), record 0 for the header or a "
            "place between records, as tcstool info lists them; with them, in file order, what "
            "iteration met where the file had become shorter while it was read (\"the file now "
            "ends here\").")
        .def_property_readonly("header_size", &CTcsFileObject::HeaderSize, "The header size H in bytes.")
        .def("_header_bytes", &CTcsFileObject::HeaderBytes,
            "The header as it stood when the file was opened, byte for byte (TcsWriter copies it). "
            "ValueError for a header that cannot be used.")
        .def_property_readonly(
            "file_length", &CTcsFileObject::FileLength, "The file's length in bytes when it was opened.")
        .def_property_readonly("path", &CTcsFileObject::Path, "The path as given (str or bytes).")
        .def_property_readonly(
            "sources", [](const CTcsFileObject& file) { return ReadSourcesOf(file.Path()); },
            "Where each record came from, from the file's sources file (PATH.sources.jsonl, which "
            "tcstool cat, split, select and apply write): a list of dicts (record, file, "
            "source_record, offset, sha256 or None), one a record in order; None without a sources "
            "file. quorlin.read_sources(path, frame=True) gives it as a pandas table.")
        .def_property_readonly(
            "strict", &CTcsFileObject::IsStrict, "True when opened with strict=True: problems raise.")
        .def_property_readonly("empty_records", &CTcsFileObject::EmptyRecords,
            "How many of the samples are empty records: no lines, no label, no pixels (as a file "
            "padded with zero bytes reads). 0 when opened with skip_empty=True, which leaves them "
            "out. Reads the record index on first use, as len() does.")
        .def_property_readonly("skip_empty", &CTcsFileObject::SkipsEmpty,
            "True when opened with skip_empty=True: empty records are not among the samples.")
        .def("__repr__", &CTcsFileObject::Repr)
        .def(py::pickle([](const CTcsFileObject& file) { return file.State(); },
            [](const py::tuple& state) { return CTcsFileObject::FromState(state); }))
        // Made again by a module-level function, which every pickle protocol can call: protocols
        // 0 and 1 would make the object with object.__new__, which a bound class refuses.
        // __setstate__ stays for what was pickled as the class and its state.
        .def(
            "__reduce__",
            [](const CTcsFileObject& file) {
                static const py::object* remake =
                    new py::object(py::module_::import("quorlin._state").attr("tcs_file"));
                return py::make_tuple(*remake, py::make_tuple(file.State()));
            },
            "For pickle and copy, with any protocol: quorlin._state.tcs_file and the state "
            "(__getstate__()).");

    module.def("open", open, "path"_a, "strict"_a = false, "skip_empty"_a = false,
        "Opens a TCS file for reading and returns a TcsFile: reads its header and no pixels, and "
        "holds no descriptor afterwards. path: str, bytes or os.PathLike. strict=True reads the "
        "whole file's record index first and raises DamagedFileError(record, offset, what) at its "
        "first problem. skip_empty=True leaves empty records (no lines, no label, no pixels: what "
        "a file padded with zero bytes reads as) out of the samples, as len, indexing and "
        "iteration see them; page() still shows them as the viewer does. OSError when the file "
        "cannot be opened.");
}
