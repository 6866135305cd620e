/*
 * Connects the curation library to Python: each bound function turns its path arguments into file
 * names, calls the library and hands the result back as plain lists and dicts. Changes come in
 * from Python as JSON Lines bytes, which ChangesOf parses, and go out through ChangeDict, so input
 * and output take different forms. Lines that cannot be parsed or applied become ValueError here,
 * while file failures escape to the module's exception translator. The long-running calls work
 * without the GIL, so their arguments are converted before it is released and their results after
 * it is taken back.
 */
#include "Curation.h"

#include "PathArgument.h"

#include "Apply.h"
#include "ChangesFile.h"
#include "Diff.h"
#include "FileName.h"
#include "JsonLines.h"
#include "PageReader.h"
#include "SourcesFile.h"
#include "TcsWriter.h"
#include "Verify.h"

#include <pybind11/stl.h>

#include <sys/stat.h>

namespace py = pybind11;
using namespace pybind11::literals;

namespace {

/// A file name as Python spells it: str, its stray bytes as surrogates (os.fsdecode).
py::object FileNameObject(const QString& name)
{
    // Goes through the name's bytes rather than Text below, because a name that is not valid in
    // the file system's encoding would not survive a trip through UTF-8.
    const QByteArray bytes = EncodeFileName(name);
    PyObject* decoded = PyUnicode_DecodeFSDefaultAndSize(bytes.constData(), bytes.size());
    // Null means Python has already set its error, which error_already_set picks up and carries
    // out.
    if (!decoded)
        throw py::error_already_set();
    // The decoder returned a new reference, so it is stolen; borrowing it would leak one string
    // for each name.
    return py::reinterpret_steal<py::object>(decoded);
}

py::str Text(const QString& text) { return py::str(text.toStdString()); }

// The keys shared by all ops come first, then the one key that belongs to the op, then who, when
// and why. A Relabel, for instance, has "label" but no "lines", "flag" or "text" key at all, so
// the Python side must look at "op" before it reads them.
py::dict ChangeDict(const CChange& change)
{
    py::dict item("op"_a = ChangeOpName(change.op), "file"_a = FileNameObject(change.file), "record"_a = change.nRecord,
        "sha256"_a = Sha256Hex(change.sha256).toStdString());
    // A new op needs a case here, or its dict would come out without the value that the op
    // carries.
    switch (change.op) {
    case CChangeOp::Relabel:
        item["label"] = Text(change.label);
        break;
    case CChangeOp::Lines: {
        // A change with no lines still gets the key, with an empty list.
        py::list lines;
        for (const CGroundTruthLine& line : change.lines)
            lines.append(py::make_tuple(line.x1, line.y1, line.x2, line.y2));
        item["lines"] = lines;
        break;
    }
    case CChangeOp::Flag:
        item["flag"] = Text(change.flag);
        break;
    case CChangeOp::Note:
        item["text"] = Text(change.text);
        break;
    // These two say everything with the file, record and checksum above.
    case CChangeOp::Drop:
    case CChangeOp::Restore:
        break;
    }
    // An empty string becomes None in these three. Both arms are wrapped in py::object because the
    // conditional operator needs one common type.
    item["author"] = change.author.isEmpty() ? py::object(py::none()) : py::object(Text(change.author));
    item["time"] = change.time.isEmpty() ? py::object(py::none()) : py::object(Text(change.time));
    item["reason"] = change.reason.isEmpty() ? py::object(py::none()) : py::object(Text(change.reason));
    item["line"] = change.nLine;
    return item;
}

py::list ChangeList(const std::vector<CChange>& changes)
{
    py::list list;
    for (const CChange& change : changes)
        list.append(ChangeDict(change));
    return list;
}

/// Changes given as the lines of a changes file (what the Python side makes of its dicts),
/// checked as a file's lines are: ValueError naming the change (by its place, from 1).
std::vector<CChange> ChangesOf(const py::bytes& lines)
{
    // The given name stands where a file name would, since these lines come from memory.
    try {
        return ParseChanges(QStringLiteral("changes"), QByteArray::fromStdString(std::string(lines))).changes;
    } catch (const CJsonLineError& e) {
        throw py::value_error(QStringLiteral("change %1: %2").arg(e.Line()).arg(e.MessageEnglish().section(QStringLiteral(": "), 2, -1)).toStdString());
    }
}

py::dict ReadChanges(py::handle path)
{
    const CPathArgument file = ToPathArgument(path);
    try {
        const CChangesRead read = ReadChangesFile(file.name);
        return py::dict("changes"_a = ChangeList(read.changes), "cut_line"_a = read.nCutLastLine);
    } catch (const CJsonLineError& e) {
        throw py::value_error(e.MessageEnglish().toStdString());
    }
}

void AppendChanges(py::handle path, const py::bytes& lines)
{
    const CPathArgument file = ToPathArgument(path);
    // Parsed in full before the appender is made, so one bad change raises ValueError and none of
    // the batch is appended.
    const std::vector<CChange> changes = ChangesOf(lines);
    CChangesAppender(file.name).Append(changes);
}

void WriteChanges(py::handle path, const py::bytes& lines)
{
    const CPathArgument file = ToPathArgument(path);
    // As in AppendChanges, a bad line raises before the file is written, so what stood at the path
    // stays.
    const std::vector<CChange> changes = ChangesOf(lines);
    WriteChangesFile(file.name, changes);
}

// Keeps the order and any repeats, as Apply takes its default header from the first name.
QStringList Names(const std::vector<py::object>& paths)
{
    QStringList names;
    for (const py::object& path : paths)
        names.append(ToPathArgument(path).name);
    return names;
}

// Runs in a fixed order: read the changes, collect the file names, take the header from one file,
// then let ApplyChanges do the work. Bad arguments are thus refused before the output is begun.
py::dict Apply(const std::vector<py::object>& files, py::object changesGiven, py::handle output, py::object header,
    bool sources, bool checksums)
{
    // Changes as a list (their lines made by the Python side) or a changes file, read here so
    // that a refusal names the line of the file.
    const bool fromFile = !PyBytes_Check(changesGiven.ptr());
    std::vector<CChange> changes;
    if (fromFile) {
        try {
            changes = ReadChangesFile(ToPathArgument(changesGiven).name).changes;
        } catch (const CJsonLineError& e) {
            throw py::value_error(e.MessageEnglish().toStdString());
        }
    } else {
        // Bytes are taken as the changes themselves; any other object was treated as a path above.
        changes = ChangesOf(py::reinterpret_borrow<py::bytes>(changesGiven));
    }
    CApplyRequest request;
    request.files = Names(files);
    if (request.files.isEmpty())
        throw py::value_error("apply needs at least one TCS file");
    request.output = ToPathArgument(output).name;
    // The front of an empty list must not be read, which is why the check for at least one file
    // comes first.
    const QString headerFile = header.is_none() ? request.files.front() : ToPathArgument(header).name;
    {
        // The reader lives in this block only, so it is gone before ApplyChanges starts.
        CPageReader reader;
        CFileException error;
        if (!reader.OpenTcsFileHeader(headerFile, &error))
            throw error;
        // Both limits are allowed sizes. The check stands before TcsHeaderBytes so that no header
        // is taken from a file whose size field is out of range.
        if (reader.m_nHeaderSize < CPageReader::kMinHeaderSize || reader.m_nHeaderSize > CPageReader::kMaxHeaderSize)
            throw py::value_error(DisplayFileName(headerFile).toStdString() + " has no usable TCS header");
        request.header = TcsHeaderBytes(reader);
    }
    // The header may come from a file that is not among those applied to, so it is named as an
    // input separately.
    request.inputs = QStringList{headerFile};
    request.bSources = sources;
    request.bChecksums = checksums;
    CApplyResult result;
    try {
        // No Python object may be touched until this goes out of scope. Unwinding ends it too, so
        // the handler below holds the GIL again.
        py::gil_scoped_release unlocked;
        result = ApplyChanges(request, changes, {});
    } catch (const CChangesRefused& refused) {
        QStringList lines;
        for (const CChangeRefusal& refusal : refused.Refusals())
            lines.append(QStringLiteral("%1 %2: %3")
                             .arg(QLatin1String(fromFile ? "line" : "change"))
                             .arg(refusal.nLine)
                             .arg(refusal.english));
        throw py::value_error(QStringLiteral("%1 change(s) refused, nothing written:\n%2")
                                  .arg(refused.Refusals().size())
                                  .arg(lines.join(QLatin1Char('\n')))
                                  .toStdString());
    }
    return py::dict("read"_a = result.nRead, "written"_a = result.nWritten, "dropped"_a = result.nDropped,
        "relabelled"_a = result.nRelabelled, "relined"_a = result.nRelined, "problems"_a = result.nProblems);
}

py::list Diff(py::handle a, py::handle b)
{
    const CPathArgument aName = ToPathArgument(a);
    const CPathArgument bName = ToPathArgument(b);
    std::vector<CChange> changes;
    try {
        // The GIL is given up for the comparison only; ChangeList builds Python objects and needs
        // it back.
        py::gil_scoped_release unlocked;
        changes = DiffFiles(aName.name, bName.name, {});
    } catch (const CDiffImpossible& e) {
        throw py::value_error(e.what());
    }
    return ChangeList(changes);
}

} // namespace

py::object ReadSourcesOf(py::handle tcsPath)
{
    const CPathArgument file = ToPathArgument(tcsPath);
    const QString sources = SourcesFileOf(file.name);
    struct stat st { };
    // Having no sources file is an ordinary case and gives None, whereas one that is there but
    // malformed raises ValueError below.
    if (stat(EncodeFileName(sources).constData(), &st) != 0)
        return py::none();
    std::vector<CSourceLine> lines;
    try {
        lines = ReadSourcesFile(sources);
    } catch (const CJsonLineError& e) {
        throw py::value_error(e.MessageEnglish().toStdString());
    }
    // An empty sources file gives an empty list, which differs from None. A line without a
    // checksum has None under "sha256".
    py::list list;
    for (const CSourceLine& line : lines)
        list.append(py::dict("record"_a = line.nRecord, "file"_a = FileNameObject(line.origin.file),
            "source_record"_a = line.origin.nRecord, "offset"_a = line.origin.nOffset,
            "sha256"_a = line.sha256 ? py::object(py::str(Sha256Hex(*line.sha256).toStdString())) : py::object(py::none())));
    return list;
}

namespace {

py::list Verify(py::handle path)
{
    const CPathArgument file = ToPathArgument(path);
    CVerifyResult result;
    try {
        py::gil_scoped_release unlocked;
        result = VerifyFile(file.name, {});
    } catch (const CJsonLineError& e) {
        throw py::value_error(e.MessageEnglish().toStdString());
    }
    // Indexed by the numeric value of the finding's kind: 0 is "differs", 3 is "unlisted". The
    // order must follow the enumeration, and a new kind needs a string here, or the lookup would
    // read past the end.
    static const char* const kKinds[] = {"differs", "source gone", "source changed", "unlisted"};
    py::list findings;
    for (const CVerifyFinding& finding : result.findings)
        findings.append(py::dict("record"_a = finding.nRecord, "kind"_a = kKinds[static_cast<int>(finding.kind)],
            "what"_a = Text(finding.english)));
    return findings;
}

} // namespace

// The leading underscores mark these as internal to the Python package. None of the arguments has
// a default, so the Python wrappers must pass each one.
void BindCuration(py::module_& module)
{
    module.def("_read_changes", &ReadChanges, "path"_a);
    module.def("_append_changes", &AppendChanges, "path"_a, "lines"_a);
    module.def("_write_changes", &WriteChanges, "path"_a, "lines"_a);
    module.def("_apply", &Apply, "files"_a, "changes"_a, "output"_a, "header"_a, "sources"_a, "checksums"_a);
    module.def("_diff", &Diff, "a"_a, "b"_a);
    module.def("_read_sources", &ReadSourcesOf, "path"_a);
    module.def("_verify", &Verify, "path"_a);
}
