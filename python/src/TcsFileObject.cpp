#include "TcsFileObject.h"

#include "ForkCount.h"

#include <pybind11/stl.h>

#include <utility>

using namespace pybind11::literals;

namespace {

/// Opens the file as the viewer does: header and first page read. Needs no GIL.
std::unique_ptr<CPageReader> OpenReader(const QString& name, bool skipPixels = false)
{
    auto reader = std::make_unique<CPageReader>();
    reader->m_bSkipPixels = skipPixels;
    CFileException error;
    if (!reader->OpenTcsFile(name, &error))
        throw error;
    return reader;
}

/// Moves a reader forward until it shows `page` with its pixels; the pages before it are
/// passed over without reading their pixels. Stops at the end of the file. Needs no GIL.
void MoveToPage(CPageReader& reader, int64_t page)
{
    reader.m_bSkipPixels = true;
    while (reader.m_nSamples > 0 && reader.m_nPage < page - 1)
        reader.ReadPage();
    reader.m_bSkipPixels = false;
    if (reader.m_nSamples > 0 && reader.m_nPage < page)
        reader.ReadPage();
}

/// Puts a reader back where it was taken from when the caller is done, whatever happens.
class CReaderLoan {
public:
    CReaderLoan(std::unique_ptr<CPageReader>& home, std::unique_ptr<CPageReader>& reader)
        : m_home(home), m_reader(reader)
    {
    }
    ~CReaderLoan() { m_home = std::move(m_reader); }
    CReaderLoan(const CReaderLoan&) = delete;
    CReaderLoan& operator=(const CReaderLoan&) = delete;

private:
    std::unique_ptr<CPageReader>& m_home;
    std::unique_ptr<CPageReader>& m_reader;
};

py::tuple ProblemTuple(const CTcsProblem& problem)
{
    return py::make_tuple(problem.nRecord, problem.nOffset, problem.strWhat.toStdString());
}

} // namespace

template <class F> auto CTcsFileObject::Guarded(F&& fn) -> decltype(fn())
{
    try {
        return fn();
    } catch (const CFileException& error) {
        RaiseOsError(error, m_path.fsPath);
    }
}

CTcsFileObject::CTcsFileObject(py::handle path, bool strict)
    : m_path(ToPathArgument(path)), m_bStrict(strict), m_nForks(ForkCount())
{
    Guarded([&] {
        std::unique_ptr<CPageReader> reader;
        {
            py::gil_scoped_release unlocked;
            reader = OpenReader(m_path.name);
        }
        m_nHeaderSize = reader->m_nHeaderSize;
        m_nFileLength = reader->m_nFileLength;
        m_fresh = std::move(reader);
        // A strict file is checked whole before it is handed out.
        if (m_bStrict && !AllProblems().empty())
            throw CDamagedFile{AllProblems().front()};
    });
}

void CTcsFileObject::Close()
{
    m_bClosed = true;
    m_fresh.reset();
    m_pageReader.reset();
}

void CTcsFileObject::CheckUsable()
{
    if (m_bClosed)
        throw py::value_error("I/O operation on a closed TCS file");
    if (ForkCount() != m_nForks) {
        // A child after fork: the readers are the parent's. Open new ones when needed.
        m_nForks = ForkCount();
        m_fresh.reset();
        m_pageReader.reset();
    }
}

std::unique_ptr<CPageReader> CTcsFileObject::TakeFreshReader()
{
    std::unique_ptr<CPageReader> reader = std::move(m_fresh);
    if (!reader) {
        py::gil_scoped_release unlocked;
        reader = OpenReader(m_path.name);
    }
    return reader;
}

std::unique_ptr<CPageReader> CTcsFileObject::ReaderAtPage(int64_t page)
{
    std::unique_ptr<CPageReader> reader = TakeFreshReader();
    py::gil_scoped_release unlocked;
    MoveToPage(*reader, page);
    return reader;
}

const std::vector<CTcsProblem>& CTcsFileObject::AllProblems()
{
    if (!m_problems) {
        std::unique_ptr<CPageReader> reader;
        {
            py::gil_scoped_release unlocked;
            reader = OpenReader(m_path.name, true);
            while (reader->m_nSamples > 0)
                reader->ReadPage();
        }
        m_problems = std::move(reader->m_problems);
    }
    return *m_problems;
}

py::list CTcsFileObject::Page(int64_t k)
{
    CheckUsable();
    if (k < 1)
        throw py::index_error("pages are counted from 1");
    return Guarded([&] {
        std::unique_ptr<CPageReader> reader = std::move(m_pageReader);
        if (reader && reader->m_nPage < k) {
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
        for (int slot = 0; slot < reader->m_nSamples; ++slot) {
            PyObject* sample = TakeSample(*reader, slot);
            if (!sample)
                throw py::error_already_set();
            samples.append(py::reinterpret_steal<py::object>(sample));
        }
        if (!m_bClosed)
            m_pageReader = std::move(reader);
        return samples;
    });
}

py::list CTcsFileObject::Problems()
{
    CheckUsable();
    return Guarded([&] {
        py::list problems;
        for (const CTcsProblem& problem : AllProblems())
            problems.append(ProblemTuple(problem));
        return problems;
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
    m_reader = m_file->Guarded([&] { return m_file->TakeFreshReader(); });
    TakeProblems(*m_reader);
}

void CSampleIterator::TakeProblems(const CPageReader& reader)
{
    for (; m_nProblemsSeen < reader.m_problems.size(); ++m_nProblemsSeen) {
        const CTcsProblem& problem = reader.m_problems[m_nProblemsSeen];
        if (m_file->IsStrict())
            throw CDamagedFile{problem};
        m_damaged.insert(problem.nRecord);
    }
}

PyObject* CSampleIterator::Next()
{
    if (m_bFinished)
        return nullptr;
    m_file->CheckUsable();
    if (!m_reader)
        throw py::value_error("the iterator is in use in another thread");
    return m_file->Guarded([&]() -> PyObject* {
        std::unique_ptr<CPageReader> reader = std::move(m_reader);
        const CReaderLoan loan(m_reader, reader);
        if (ForkCount() != m_nForks) {
            // A child after fork: the same place, through a reader of its own.
            m_nForks = ForkCount();
            reader = m_file->ReaderAtPage(m_nPage);
            m_nProblemsSeen = 0;
            TakeProblems(*reader);
        }
        for (;;) {
            while (m_nSlot < reader->m_nSamples) {
                const int k = m_nSlot++;
                if (m_damaged.count(RecordOfSlot(*reader, k)))
                    continue;
                if (PyObject* sample = TakeSample(*reader, k))
                    return sample;
                throw py::error_already_set();
            }
            if (reader->m_nSamples == 0) {
                m_bFinished = true;
                reader.reset();
                return nullptr;
            }
            {
                py::gil_scoped_release unlocked;
                reader->ReadPage();
            }
            m_nPage = reader->m_nPage;
            m_nSlot = 0;
            TakeProblems(*reader);
        }
    });
}

namespace {

/// The iterator as a plain CPython type: its __next__ is a slot call, not a bound method call.
struct CIteratorObject {
    PyObject_HEAD CSampleIterator* iterator;
};

PyObject* IteratorNext(PyObject* self)
{
    try {
        return reinterpret_cast<CIteratorObject*>(self)->iterator->Next();
    } catch (...) {
        SetPythonErrorFromCurrentException();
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

    const auto open = [](py::handle path, bool strict) {
        return std::make_unique<CTcsFileObject>(path, strict);
    };

    py::class_<CTcsFileObject>(module, "TcsFile",
        "An open TCS file. Iterating gives its sound samples in file order; page(k) gives a page "
        "as the viewer shows it; problems lists what is damaged. Use quorlin.open() to make one.")
        .def(py::init(open), "path"_a, "strict"_a = false)
        .def("close", &CTcsFileObject::Close, "Closes the file; further use raises ValueError.")
        .def_property_readonly("closed", &CTcsFileObject::IsClosed)
        .def("__enter__",
            [](py::object self) {
                self.cast<CTcsFileObject&>().CheckUsable();
                return self;
            })
        .def("__exit__", [](CTcsFileObject& file, const py::args&) { file.Close(); })
        .def(
            "__iter__", [](py::object self) { return NewIterator(std::move(self)); },
            "The sound samples in file order, read page by page; damaged records are left out "
            "(a strict file raises DamagedFileError instead).")
        .def("page", &CTcsFileObject::Page, "k"_a,
            "The samples of page k (from 1, five records a page) exactly as the viewer shows "
            "them, damaged records included. IndexError past the last page.")
        .def_property_readonly("problems", &CTcsFileObject::Problems,
            "Every problem in the file as (record, offset, what), record 0 for the header; the "
            "first use reads the whole file, skipping its pixels.")
        .def_property_readonly("header_size", &CTcsFileObject::HeaderSize, "The header size H in bytes.")
        .def_property_readonly("file_length", &CTcsFileObject::FileLength, "The file's length in bytes.")
        .def_property_readonly("path", &CTcsFileObject::Path, "The path as given (str or bytes).")
        .def_property_readonly("strict", &CTcsFileObject::IsStrict)
        .def("__repr__", &CTcsFileObject::Repr)
        .def(py::pickle(
            [](const CTcsFileObject& file) { return py::make_tuple(file.Path(), file.IsStrict()); },
            [](const py::tuple& state) {
                if (state.size() != 2)
                    throw py::value_error("not a pickled TcsFile");
                return std::make_unique<CTcsFileObject>(state[0], state[1].cast<bool>());
            }));

    module.def("open", open, "path"_a, "strict"_a = false,
        "Opens a TCS file for reading and returns a TcsFile. path: str, bytes or os.PathLike. "
        "strict=True checks the whole file first and raises DamagedFileError(record, offset, "
        "what) at its first problem. OSError when the file cannot be opened.");
}
