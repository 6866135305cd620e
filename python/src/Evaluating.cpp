/*
 * Reads predictions, judges the samples of TCS files against them and returns both to Python as
 * columns, that is, dicts of lists in which row k of each list belongs to the same item. Paths are
 * split into names for the library and the caller's own objects for the results, and a file's
 * number indexes both. Reading and judging run without the GIL between two stretches that hold it,
 * one converting the arguments and one building the columns.
 */
#include "Evaluating.h"

#include "Errors.h"
#include "PathArgument.h"

#include "Alignment.h"
#include "Evaluation.h"
#include "Predictions.h"
#include "WidthForms.h"
#include "WorstFlags.h"

#include <QJsonDocument>

#include <pybind11/stl.h>

#include <algorithm>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace py = pybind11;
using namespace pybind11::literals;

namespace {

// Zero or less asks for one thread per hardware thread, and 64 is the limit either way: 100 gives
// 64, and 0 on a machine with 8 gives 8.
int Threads(int requested)
{
    if (requested > 0)
        return std::min(requested, 64);
    // hardware_concurrency may return 0 when it cannot tell, which the lower bound turns into 1.
    return static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 64u));
}

// The name at k and the object at k must be the same file, because results refer to files by
// number. Objects are appended to what the vector holds, so it has to arrive empty.
QStringList FileNames(const py::list& paths, std::vector<py::object>* given)
{
    QStringList names;
    for (py::handle path : paths) {
        CPathArgument argument = ToPathArgument(path);
        names << argument.name;
        given->push_back(argument.fsPath);
    }
    return names;
}

// QString takes a whole std::u32string, hence the copy of the view; from there the text reaches
// Python as UTF-8.
py::str Text(std::u32string_view text)
{
    return py::str(QString::fromStdU32String(std::u32string(text)).toStdString());
}
py::str Text(const QString& text) { return py::str(text.toStdString()); }

/// The predictions as columns: file (the name as the line gives it, or None), record, text,
/// score (None when absent) and line.
py::dict PredictionColumns(const CPredictions& predictions, const QStringList& files)
{
    // Each pass of the loop must append once to all five lists, with None for what is absent, or
    // the later rows would no longer line up.
    py::list file, record, text, score, line;
    for (const CPrediction& p : predictions.items) {
        // kOtherFile is a marker and not an index, so it is ruled out before the list of files is
        // used. Such a prediction shows the name it gave, or None if it gave none.
        if (p.nFile != kOtherFile)
            file.append(Text(files[static_cast<qsizetype>(p.nFile)]));
        else if (p.otherFile.isEmpty())
            file.append(py::none());
        else
            file.append(Text(p.otherFile));
        record.append(p.nRecord);
        text.append(Text(predictions.Text(p)));
        // None keeps a missing score apart from a real score of 0.
        score.append(p.bHasScore ? py::object(py::float_(p.score)) : py::object(py::none()));
        line.append(p.nLine);
    }
    return py::dict(
        "file"_a = file, "record"_a = record, "text"_a = text, "score"_a = score, "line"_a = line);
}

/// Judged samples as columns.
py::dict SampleColumns(const std::vector<CJudgedSample>& samples, const std::vector<py::object>& given)
{
    // As with the predictions, all eleven lists grow together, one row for each sample.
    py::list file, record, offset, label, predicted, score, characters, substituted, deleted, inserted,
        errors;
    for (const CJudgedSample& s : samples) {
        // The path object the caller passed in, not a copy of its text, so a Path comes back in
        // the form in which ToPathArgument kept it.
        file.append(given[s.nFile]);
        record.append(s.nRecord);
        offset.append(s.nOffset);
        label.append(Text(s.label));
        predicted.append(Text(s.predicted));
        // Follows a pointer to the prediction, so the predictions have to be alive while the
        // columns are built.
        score.append(
            s.pPrediction->bHasScore ? py::object(py::float_(s.pPrediction->score)) : py::object(py::none()));
        characters.append(s.counts.nTruth);
        substituted.append(s.counts.nSubstituted);
        deleted.append(s.counts.nDeleted);
        inserted.append(s.counts.nInserted);
        errors.append(s.counts.Errors());
    }
    return py::dict("file"_a = file, "record"_a = record, "offset"_a = offset, "label"_a = label,
        "predicted"_a = predicted, "score"_a = score, "characters"_a = characters,
        "substituted"_a = substituted, "deleted"_a = deleted, "inserted"_a = inserted, "errors"_a = errors);
}

py::dict ReadPredictionsColumns(py::handle path, const py::list& paths, int threads)
{
    std::vector<py::object> given;
    const QStringList files = FileNames(paths, &given);
    const CPathArgument argument = ToPathArgument(path);
    CPredictions predictions;
    try {
        py::gil_scoped_release unlocked;
        // Only C++ values are used here: the names were converted and the thread number is a plain
        // int.
        predictions = ReadPredictions(argument.name, files, Threads(threads));
    } catch (const CFileException&) {
        // Caught here rather than left to the translator so that the OSError names the path as the
        // caller wrote it. The GIL is held again, as unwinding has ended the release above.
        SetPythonError(std::current_exception(), argument.fsPath);
        throw py::error_already_set();
    }
    return PredictionColumns(predictions, files);
}

py::dict ParsePredictionsColumns(const py::bytes& data, const py::list& paths, int threads)
{
    std::vector<py::object> given;
    const QStringList files = FileNames(paths, &given);
    // A C++ copy, so that parsing needs no Python object while the GIL is released.
    const std::string bytes = data;
    CPredictions predictions;
    {
        py::gil_scoped_release unlocked;
        predictions = ParsePredictions(bytes, files, Threads(threads));
    }
    return PredictionColumns(predictions, files);
}

/// Judges the files' samples against predictions read from a path or given as bytes of JSON
/// Lines. Gives the summary (the JSON text of tcstool eval --json), the worst samples and, with
/// keep_samples, every judged sample as columns, and the unmatched predictions' messages.
py::dict EvaluateFiles(const py::list& paths, py::handle predictionsSource, bool strictWidth, size_t worst,
    const std::string& worstBy, bool keepSamples, int threads, size_t confusions, py::handle flagsPath)
{
    std::vector<py::object> given;
    const QStringList files = FileNames(paths, &given);
    CEvaluationOptions options;
    options.bStrictWidth = strictWidth;
    options.nThreads = Threads(threads);
    options.nWorst = worst;
    options.bKeepSamples = keepSamples;
    // The value "errors" keeps the default of the options. Any other word is refused before a file
    // is read.
    if (worstBy == "score")
        options.worstBy = CEvaluationOptions::WorstBy::Score;
    else if (worstBy != "errors")
        throw py::value_error("worst_by is 'errors' or 'score', not '" + worstBy + "'");
    // Kept until the function returns, because the judged samples point to their predictions and
    // SampleColumns follows those pointers at the end.
    auto predictions = std::make_unique<CPredictions>();
    // Bytes are the predictions themselves; anything else is taken as a path. So path below is set
    // exactly when fromBytes is false, and may be dereferenced in that case alone.
    const bool fromBytes = PyBytes_Check(predictionsSource.ptr());
    const std::string bytes =
        fromBytes ? std::string(py::reinterpret_borrow<py::bytes>(predictionsSource)) : std::string();
    std::optional<CPathArgument> path;
    if (!fromBytes)
        path = ToPathArgument(predictionsSource);
    std::optional<CPathArgument> flags;
    if (!flagsPath.is_none()) {
        flags = ToPathArgument(flagsPath);
        // Checked before the evaluation, so a refusal costs no work and appends nothing.
        // Predictions given as bytes have no file, which the empty name stands for.
        if (IsReadByEvaluation(flags->name, files, path ? path->name : QString()))
            throw py::value_error("the flags would be appended to one of the files read");
    }
    CEvaluation evaluation;
    std::string summary;
    {
        // The JSON text is made in this block as well, since it is pure C++ work, and so are the
        // flags.
        py::gil_scoped_release unlocked;
        *predictions = fromBytes ? ParsePredictions(bytes, files, options.nThreads)
                                 : ReadPredictions(path->name, files, options.nThreads);
        evaluation = ::Evaluate(files, *predictions, options);
        summary = QJsonDocument(EvaluationJson(evaluation, files, confusions))
                      .toJson(QJsonDocument::Compact)
                      .toStdString();
        // Comes last, so a failure in reading or judging leaves the flags file as it was. If
        // appending fails, the exception replaces the results and the call returns none of them.
        if (flags)
            CChangesAppender(flags->name).Append(WorstAsFlags(evaluation, files));
    }
    py::list unmatched;
    for (const CUnmatchedPrediction& u : evaluation.unmatched)
        unmatched.append(Text(u.English(files)));
    return py::dict("summary"_a = py::str(summary), "worst"_a = SampleColumns(evaluation.worst, given),
        "samples"_a = SampleColumns(evaluation.samples, given), "unmatched"_a = unmatched);
}

/// For a caption: which predicted characters differ from the label (full-width and ASCII forms
/// equal unless strict), and before which of them label characters were deleted.
py::tuple Marks(const std::u32string& label, const std::u32string& predicted, bool strictWidth)
{
    // Both sides are folded or neither is, so a full-width A matches an ASCII A unless strict. The
    // marks count positions in the strings compared here, so they fit the caller's text only as
    // long as FoldWidth gives one character for each.
    const CAlignmentMarks marks =
        strictWidth ? MarkAlignment(label, predicted) : MarkAlignment(FoldWidth(label), FoldWidth(predicted));
    return py::make_tuple(py::cast(marks.predictedDiffers), py::cast(marks.deletedBefore));
}

} // namespace

// The argument names are tied to the C++ parameters by position alone, so a parameter moved in
// EvaluateFiles must be moved here too. A thread count of 0 is passed on to Threads, which chooses
// the number.
void BindEvaluating(py::module_& module)
{
    module.def("_read_predictions", &ReadPredictionsColumns, "path"_a, "files"_a, "threads"_a = 0,
        "The predictions file's lines as columns, every field checked (ValueError naming the line).");
    module.def("_parse_predictions", &ParsePredictionsColumns, "data"_a, "files"_a, "threads"_a = 0,
        "The same, from the bytes of JSON Lines.");
    module.def("_evaluate", &EvaluateFiles, "files"_a, "predictions"_a, "strict_width"_a = false,
        "worst"_a = 0, "worst_by"_a = "errors", "keep_samples"_a = false, "threads"_a = 0,
        "confusions"_a = 20, "flags"_a = py::none(),
        "The samples of the files judged against the predictions, as tcstool eval judges them.");
    module.def("_alignment_marks", &Marks, "label"_a, "predicted"_a, "strict_width"_a = false,
        "(differs, deleted_before): the predicted characters that differ, and where label characters were "
        "deleted.");
}
