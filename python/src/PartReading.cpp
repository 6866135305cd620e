#include "PartReading.h"

#include "Errors.h"
#include "SampleObject.h"
#include "TcsFileObject.h"

#include <exception>
#include <string>

using namespace pybind11::literals;

namespace {

/// Runs fn and turns a C++ failure into the Python error for it, an OSError naming the file.
template <class F> auto NamingFile(CTcsFileObject& file, F&& fn) -> decltype(fn())
{
    try {
        return fn();
    } catch (...) {
        SetPythonError(std::current_exception(), file.Path());
        throw py::error_already_set();
    }
}

/// The next `count` sound samples from the record numbered `record` at `offset` on, reading
/// forward record by record as the record index read them; damaged records are passed over (a
/// strict file raises DamagedFileError). Fewer than `count` means the file no longer holds
/// what was planned: OSError(ESTALE) naming the file, never other records.
py::list ReadFrom(CTcsFileObject& file, int64_t record, int64_t offset, int64_t count)
{
    file.CheckUsable();
    if (record < 1 || offset < 0 || count < 0)
        throw py::value_error("read_from needs a record number from 1, an offset and a count from 0");
    return NamingFile(file, [&] {
        py::list samples;
        if (count == 0)
            return samples;
        const std::unique_ptr<CPageReader> reader = file.OpenReader();
        auto at = static_cast<uint64_t>(offset);
        int64_t taken = 0;
        for (int64_t number = record; taken < count; ++number) {
            bool found = false;
            {
                py::gil_scoped_release unlocked;
                found = reader->ReadRecordAt(at, number);
            }
            if (!found)
                RaiseFileChanged("the file holds " + std::to_string(taken) + " of the " +
                        std::to_string(count) + " sound records planned from record " +
                        std::to_string(record) + " on: it has changed since",
                    file.Path());
            const CSampleRef sample = reader->Sample(0);
            const uint64_t size = sample.nSize;
            if (sample.pProblem) {
                if (file.IsStrict())
                    throw CDamagedFile{*sample.pProblem};
            } else {
                PyObject* object = TakeSample(*reader, 0);
                if (!object)
                    throw py::error_already_set();
                samples.append(py::reinterpret_steal<py::object>(object));
                ++taken;
            }
            if (size == 0)
                break; // nothing to step over: the next round would read the same bytes
            at += size;
        }
        if (taken < count)
            RaiseFileChanged("the file ends before the sound records planned from record " +
                    std::to_string(record) + " on: it has changed since",
                file.Path());
        return samples;
    });
}

} // namespace

void BindPartReading(py::module_& module)
{
    auto tcsFile = py::reinterpret_borrow<py::class_<CTcsFileObject>>(module.attr("TcsFile"));
    tcsFile
        .def("places", &CTcsFileObject::Places,
            "Every sound record's (record, offset) in file order, numpy int64 of shape (n, 2): "
            "row i is sample i. Reads the record index (one pass that skips the pixels) on first "
            "use. For reading parts of the file elsewhere with read_at or read_from.")
        .def("read_at", &CTcsFileObject::ReadAt, "places"_a,
            "The samples at the given (record, offset) rows of places(), in the order given. "
            "DamagedFileError when a record there is no longer sound.")
        .def("identity", &CTcsFileObject::Identity,
            "(st_dev, st_ino, st_size, st_mtime_ns) of the file as it was opened: a reader that "
            "planned with one TcsFile compares it with another's to find the file unchanged.")
        .def("read_from", &ReadFrom, "record"_a, "offset"_a, "count"_a,
            "The next count sound samples from the record numbered record at offset (a row of "
            "places()) on, read forward; damaged records between them are passed over (a strict "
            "file raises DamagedFileError at the first). OSError (errno ESTALE) naming the file "
            "when the file no longer holds count sound records from there on.");
}
