#include "PartReading.h"

#include "Errors.h"
#include "SampleObject.h"
#include "TcsFileObject.h"

#include "RecordIndex.h"

#include <algorithm>
#include <exception>
#include <string>
#include <vector>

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

/// A sound sample read with the GIL released, to be made a Sample once it is held again.
struct CTakenSample {
    CTcsSample sample; // its fields, lines and label; no pixels
    CPixelBuffer pixels;
};

/// How reading a run ended.
struct CRunRead {
    std::vector<CTakenSample> samples;
    bool bShort = false; // no record where one was planned: the file has changed
};

/// How a file takes its records: what its samples are.
struct CRunRules {
    bool bStrict = false; // a problem raises
    bool bSkipEmpty = false; // empty records are not samples
};

/// Takes the sample in slot k of the reader, its pixels read now, unless it has a problem
/// (a strict file raises at it) or is an empty record that the file leaves out. False when
/// the file no longer holds its pixels.
bool TakeSound(CPageReader& reader, int k, CRunRules rules, CRunRead& run)
{
    const CSampleRef sample = reader.Sample(k);
    if (sample.pProblem) {
        if (rules.bStrict)
            throw CDamagedFile{*sample.pProblem};
        return true;
    }
    if (rules.bSkipEmpty && sample.nSize == CRecordIndex::CEntry::kEmptyRecordBytes)
        return true;
    if (!reader.ReadPixels(k))
        return false;
    CTakenSample taken;
    taken.pixels = reader.TakePixels(k);
    taken.sample.Assign(reader.Sample(k));
    run.samples.push_back(std::move(taken));
    return true;
}

/// Reads forward from the record numbered `record` at `offset` until `count` sound samples
/// are held, with a reader that passes over pixels and reads each sound sample's own: record
/// by record up to the next page, then page by page as iteration reads. Needs no GIL: a run is
/// read in one stretch, not a record at a time.
CRunRead ReadRun(CPageReader& reader, int64_t record, uint64_t offset, int64_t count, CRunRules rules)
{
    CRunRead run;
    run.samples.reserve(static_cast<size_t>(std::min<int64_t>(count, 1 << 16)));
    const auto held = [&run] { return static_cast<int64_t>(run.samples.size()); };
    // Pages of five records, as every reader of the package pages; a reader without pages
    // reads record by record to the end.
    const int perPage = reader.m_nSamplesPerPage;
    const auto pageBegins = [perPage](int64_t n) { return perPage > 0 && (n - 1) % perPage == 0; };
    uint64_t at = offset;
    int64_t number = record;
    for (; held() < count && !pageBegins(number); ++number) {
        if (!reader.ReadRecordAt(at, number) || !TakeSound(reader, 0, rules, run)) {
            run.bShort = true;
            return run;
        }
        at += reader.Sample(0).nSize; // at least the record's four record words
    }
    if (held() >= count)
        return run;
    // A page begins here: page on from it, as paging from the first page would.
    reader.m_file.Seek(at, CFile::begin);
    reader.m_nPage = static_cast<int32_t>((number - 1) / perPage);
    while (held() < count) {
        reader.ReadPage();
        if (reader.m_nSamples == 0 || reader.Sample(0).nRecord != number) {
            run.bShort = true;
            return run;
        }
        for (int k = 0; k < reader.m_nSamples && held() < count; ++k)
            if (!TakeSound(reader, k, rules, run)) {
                run.bShort = true;
                return run;
            }
        number += reader.m_nSamples;
    }
    return run;
}

/// The next `count` sound samples from the record numbered `record` at `offset` on, reading
/// forward as the record index read them; damaged records are passed over (a strict file
/// raises DamagedFileError), and so are empty ones of a file opened with skip_empty. Fewer
/// than `count` means that the file no longer holds what was planned: OSError(ESTALE) naming
/// the file, never other records.
py::list ReadFrom(CTcsFileObject& file, int64_t record, int64_t offset, int64_t count)
{
    file.CheckUsable();
    if (record < 1 || offset < 0 || count < 0)
        throw py::value_error("read_from needs a record number from 1, an offset and a count from 0");
    return NamingFile(file, [&] {
        py::list samples;
        if (count == 0)
            return samples;
        const std::unique_ptr<CPageReader> reader = file.OpenReader(true); // pixels on demand, forward
        const CRunRules rules{file.IsStrict(), file.SkipsEmpty()};
        CRunRead run;
        {
            py::gil_scoped_release unlocked;
            run = ReadRun(*reader, record, static_cast<uint64_t>(offset), count, rules);
        }
        if (run.bShort)
            RaiseFileChanged("the file holds " + std::to_string(run.samples.size()) + " of the " +
                    std::to_string(count) + " sound records planned from record " + std::to_string(record) +
                    " on: it has changed since",
                file.Path());
        for (CTakenSample& taken : run.samples) {
            PyObject* object = MakeSampleWithPixels(taken.sample.View(), std::move(taken.pixels));
            if (!object)
                throw py::error_already_set();
            samples.append(py::reinterpret_steal<py::object>(object));
        }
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
            "file raises DamagedFileError at the first), and empty ones when the file was opened "
            "with skip_empty=True. OSError (errno ESTALE) naming the file "
            "when the file no longer holds count sound records from there on.");
}
