// tcstool diff A.tcs B.tcs -o C.jsonl: the changes that make B from A.
#include "CommandLine.h"
#include "Commands.h"
#include "ExitStatus.h"
#include "CurationRun.h"
#include "ToolCommon.h"

#include "ChangesFile.h"
#include "Diff.h"
#include "FileName.h"
#include "Translation.h"

namespace tool {

// Turns two data files into a changes file in three steps: DiffFiles works out the changes,
// WriteChangesFile stores them, and a summary counts them by kind. Problems met in the files are
// shown as they come and only raise the exit status. A CDiffImpossible ends the command before
// anything is written, so an output file exists only for a diff that succeeded.
int DiffCommand(const QStringList& arguments)
{
    CCommandLine line(Translate("DiffCommand", "tcstool diff A.tcs B.tcs -o C.jsonl"),
        Translate("DiffCommand",
            "Write the changes that make B from A as a changes file: tcstool apply A.tcs --changes C.jsonl\n"
            "then gives B byte for byte. B's records are matched to A's through B's sources file, or by\n"
            "their bytes in order; a record of A that B lacks is dropped, one that B holds with another\n"
            "label or other lines is relabelled or re-lined. B must hold only records of A, in A's order.\n"
            "Exit status: 0 done, 1 a file has problems, 2 usage error, B cannot be made from A, or a file\n"
            "that cannot be read or written (nothing is written)."));
    line.AddPositional(QStringLiteral("A.tcs"), Translate("DiffCommand", "The file the changes apply to."));
    line.AddPositional(QStringLiteral("B.tcs"), Translate("DiffCommand", "The file they make."));
    line.AddOutput(Translate("DiffCommand", "The changes file to write."), QStringLiteral("C.jsonl"));
    if (!line.Parse(arguments, 2))
        return kExitSuccess;
    const QString a = line.Positional().at(0);
    const QString b = line.Positional().at(1);
    const QString output = line.Output();

    CCurationProgress progress(QT_TRANSLATE_NOOP("Progress", "diff"), {a, b});
    std::vector<CChange> changes;
    int64_t problems = 0;
    // The report comes from progress and only its problem callback is replaced here; the lambda
    // counts in a local, so it must not be called after this function returns.
    CCurationReport report = progress.Report();
    report.onProblem = [&](const QString& file, const CTcsProblem& problem) {
        ++problems;
        Error(ProblemMessage(file, problem));
    };
    try {
        changes = DiffFiles(a, b, report);
    } catch (const CDiffImpossible& e) {
        // Progress is finished before the message on this path too, so that the two do not mix on
        // the terminal.
        progress.Finish();
        Error(Translate("DiffCommand", "%1 cannot be made from %2: %3").arg(DisplayFileName(b), DisplayFileName(a), e.Message()));
        return kExitUsageOrFileError;
    }
    progress.Finish();
    WriteChangesFile(output, changes, {a, b});
    // Indexed by the value of CChangeOp, so every operation must have a value below 6.
    int64_t counts[6] = {};
    for (const CChange& change : changes)
        ++counts[static_cast<int>(change.op)];
    // The total counts all changes, the other figures only three kinds, so they add up to it only
    // when no other kind occurs.
    Print(Translate("DiffCommand", "%1: %2 change(s): %3 drop(s), %4 relabel(s), %5 lines change(s)\n")
              .arg(DisplayFileName(output))
              .arg(changes.size())
              .arg(counts[static_cast<int>(CChangeOp::Drop)])
              .arg(counts[static_cast<int>(CChangeOp::Relabel)])
              .arg(counts[static_cast<int>(CChangeOp::Lines)]));
    return problems > 0 ? kExitFileProblems : kExitSuccess;
}

} // namespace tool
