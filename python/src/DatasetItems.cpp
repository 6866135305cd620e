#include "DatasetItems.h"

#include "TcsFileObject.h"

#include <algorithm>
#include <string>
#include <vector>

using namespace pybind11::literals;

namespace {

/// One index of a batch: the file that holds it, its index there, and its place in the batch.
struct CWantedItem {
    size_t nFile;
    int64_t nInFile;
    size_t nPosition;
};

/// ends[k] of the data set's list, the global index one past the last sample of file k.
int64_t EndOf(PyObject* ends, Py_ssize_t k)
{
    const long long end = PyLong_AsLongLong(PyList_GET_ITEM(ends, k));
    if (end == -1 && PyErr_Occurred())
        throw py::error_already_set();
    return end;
}

/// The IndexError of an index outside the data set, worded as TcsDataset words it: the index
/// as counted from the start (a negative one after the data set's length is added).
[[noreturn]] void RaiseOutside(py::handle index, int64_t total)
{
    py::object counted = py::reinterpret_borrow<py::object>(index);
    if (counted < py::int_(0))
        counted = counted + py::int_(total);
    throw py::index_error(
        "sample " + py::str(counted).cast<std::string>() + " is outside 0 to " + std::to_string(total - 1));
}

/// The items at `indices` of a data set whose files end at `ends` (a list of ints, the
/// cumulative lengths), in the order given. `fileFor(k)` gives file k as an open TcsFile and
/// counts it as read last (the data set keeps its bound on open files there); each file is
/// asked for once, in file order, and its samples are read together, in file order. Every
/// index is checked before any file is read.
py::list DatasetItems(py::handle indices, py::handle ends, py::handle fileFor)
{
    if (!PyList_Check(ends.ptr()))
        throw py::type_error("ends must be a list of ints");
    const Py_ssize_t files = PyList_GET_SIZE(ends.ptr());
    const int64_t total = files > 0 ? EndOf(ends.ptr(), files - 1) : 0;
    const py::object sequence = py::reinterpret_steal<py::object>(
        PySequence_Fast(indices.ptr(), "indices must be a sequence of ints"));
    if (!sequence)
        throw py::error_already_set();
    const Py_ssize_t count = PySequence_Fast_GET_SIZE(sequence.ptr());
    PyObject** given = PySequence_Fast_ITEMS(sequence.ptr());
    std::vector<CWantedItem> wanted;
    wanted.reserve(static_cast<size_t>(count));
    for (Py_ssize_t position = 0; position < count; ++position) {
        const py::object index = py::reinterpret_steal<py::object>(PyNumber_Index(given[position]));
        if (!index)
            throw py::error_already_set();
        int overflow = 0;
        long long i = PyLong_AsLongLongAndOverflow(index.ptr(), &overflow);
        if (i == -1 && PyErr_Occurred())
            throw py::error_already_set();
        if (i < 0 && !overflow)
            i += total;
        if (overflow || i < 0 || i >= total)
            RaiseOutside(index, total);
        // The first file whose end lies beyond the index.
        Py_ssize_t low = 0, high = files;
        while (low < high) {
            const Py_ssize_t middle = low + (high - low) / 2;
            if (EndOf(ends.ptr(), middle) <= i)
                low = middle + 1;
            else
                high = middle;
        }
        const int64_t begins = low > 0 ? EndOf(ends.ptr(), low - 1) : 0;
        wanted.push_back({static_cast<size_t>(low), i - begins, static_cast<size_t>(position)});
    }
    std::stable_sort(wanted.begin(), wanted.end(),
        [](const CWantedItem& a, const CWantedItem& b) { return a.nFile < b.nFile; });
    py::list items(count);
    std::vector<int64_t> inFile;
    for (size_t first = 0; first < wanted.size();) {
        size_t last = first;
        inFile.clear();
        while (last < wanted.size() && wanted[last].nFile == wanted[first].nFile)
            inFile.push_back(wanted[last++].nInFile);
        const py::object file = fileFor(wanted[first].nFile);
        std::vector<py::object> read = file.cast<CTcsFileObject&>().ReadItems(inFile);
        for (size_t k = 0; k < read.size(); ++k)
            items[wanted[first + k].nPosition] = std::move(read[k]);
        first = last;
    }
    return items;
}

} // namespace

void BindDatasetItems(py::module_& module)
{
    module.def("_dataset_items", &DatasetItems, "indices"_a, "ends"_a, "file_for"_a,
        "The (image, label) items of quorlin.torch.TcsDataset at these indices, in the order "
        "given, as its plain __getitems__ gives them: ends are the data set's cumulative "
        "lengths (ends[k] one past the last sample of file k), file_for(k) gives file k as a "
        "TcsFile, asked once for each file in the batch, in file order. IndexError for an index "
        "outside the data set, before any file is read.");
}
