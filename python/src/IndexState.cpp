/*
 * Flattens a record index into Python values and rebuilds one from them. Entries and page starts,
 * which grow with the file, travel as raw bytes through AsBytes and FromBytes; the rest goes as
 * plain numbers, strings and tuples. IndexState and IndexFromState must agree on the order of the
 * six parts and of the fields inside them. On the way back shapes, types and signs are checked
 * before CRecordIndex::Restore gets the pieces, and a bad state ends in a ValueError.
 */
#include "IndexState.h"

#include <cstring>
#include <stdexcept>
#include <vector>

namespace {

/// A bytes object holding the values of v, as the machine stores them.
template <class T> py::bytes AsBytes(const std::vector<T>& v)
{
    // Copies the memory as it is, with no mark of byte order, so the bytes read back correctly
    // only on a machine with the same order.
    return py::bytes(reinterpret_cast<const char*>(v.data()), v.size() * sizeof(T));
}

/// The values a bytes object holds; ValueError unless it is a whole number of them.
template <class T> std::vector<T> FromBytes(py::handle object)
{
    if (!PyBytes_Check(object.ptr()))
        throw py::value_error("not the state of a record index");
    const auto size = static_cast<size_t>(PyBytes_GET_SIZE(object.ptr()));
    // An entry takes 24 bytes: 48 bytes give two entries, 50 are refused.
    if (size % sizeof(T) != 0)
        throw py::value_error("not the state of a record index");
    std::vector<T> values(size / sizeof(T));
    if (size > 0) // an empty vector may hold no address, which memcpy may not be given
        std::memcpy(values.data(), PyBytes_AS_STRING(object.ptr()), size);
    return values;
}

// The stored layout of an entry: three 8-byte words without padding, kept apart from CEntry so
// that a change there does not alter the state. Reordering these fields would make existing states
// read wrongly.
struct CEntryWords {
    int64_t nRecord;
    int64_t nOffset;
    int64_t nSize;
};

} // namespace

py::tuple IndexState(const CRecordIndex& index)
{
    const CFileStatus& status = index.FileStatus();
    std::vector<CEntryWords> entries;
    entries.reserve(index.Entries().size());
    for (const CRecordIndex::CEntry& entry : index.Entries())
        entries.push_back(
            CEntryWords{entry.nRecord, static_cast<int64_t>(entry.nOffset), static_cast<int64_t>(entry.nSize)});
    py::list problems;
    for (const CTcsProblem& problem : index.Problems())
        problems.append(py::make_tuple(
            problem.nRecord, problem.nOffset, problem.strWhat.toStdString(), problem.strWhatShown.toStdString()));
    return py::make_tuple(py::make_tuple(status.nDevice, status.nInode, status.nSize, status.nModifiedNs),
        index.HeaderSize(), index.Records(), AsBytes(entries), AsBytes(index.PageStarts()), problems);
}

/// The object as a tuple of `size` items; ValueError for anything else (a pickle is outside
/// input: a list or a number in its place is no state).
py::tuple TupleOf(py::handle object, size_t size)
{
    if (!PyTuple_Check(object.ptr()) || static_cast<size_t>(PyTuple_GET_SIZE(object.ptr())) != size)
        throw py::value_error("not the state of a record index");
    return py::reinterpret_borrow<py::tuple>(object);
}

std::shared_ptr<const CRecordIndex> IndexFromState(py::handle state)
{
    try {
        const py::tuple parts = TupleOf(state, 6);
        const py::tuple given = TupleOf(parts[0], 4);
        if (!PyList_Check(parts[5].ptr()))
            throw py::value_error("not the state of a record index");
        CFileStatus status;
        // A negative number, one too large or a non-integer fails the cast, and the handler below
        // makes that a ValueError.
        status.nDevice = given[0].cast<uint64_t>();
        status.nInode = given[1].cast<uint64_t>();
        status.nSize = given[2].cast<uint64_t>();
        status.nModifiedNs = given[3].cast<int64_t>();
        std::vector<CRecordIndex::CEntry> entries;
        for (const CEntryWords& words : FromBytes<CEntryWords>(parts[3])) {
            // Tested while still signed: -1 cast to uint64_t would become 18446744073709551615, a
            // huge but valid-looking offset.
            if (words.nOffset < 0 || words.nSize < 0)
                throw py::value_error("not the state of a record index");
            entries.push_back(CRecordIndex::CEntry{
                words.nRecord, static_cast<uint64_t>(words.nOffset), static_cast<uint64_t>(words.nSize)});
        }
        std::vector<CTcsProblem> problems;
        for (const py::handle item : parts[5].cast<py::list>()) {
            const py::tuple problem = TupleOf(item, 4);
            problems.push_back(CTcsProblem{problem[0].cast<int64_t>(), problem[1].cast<uint64_t>(),
                QString::fromStdString(problem[2].cast<std::string>()),
                QString::fromStdString(problem[3].cast<std::string>())});
        }
        auto index = std::make_shared<CRecordIndex>();
        // Restore takes the record count (parts[2]) before the header size (parts[1]), the reverse
        // of their order in the tuple. Both are integers, so a swap would still compile.
        index->Restore(std::move(entries), FromBytes<uint64_t>(parts[4]), std::move(problems),
            parts[2].cast<int64_t>(), parts[1].cast<int32_t>(), status);
        return index;
    } catch (const py::cast_error&) {
        // Only failed casts land here; the value_errors thrown above pass both handlers unchanged.
        throw py::value_error("not the state of a record index");
    } catch (const std::invalid_argument& error) {
        throw py::value_error(std::string("not the state of a record index: ") + error.what());
    }
}
