// tcstool apply FILES... --changes C.jsonl -o OUT.tcs: a new file with the changes made, every
// other record byte for byte as it stands.
#include "Commands.h"
#include "ExitStatus.h"
#include "CurationRun.h"
#include "NewTcsOptions.h"
#include "SoundRecords.h"
#include "ToolCommon.h"

#include "Apply.h"
#include "ChangesFile.h"
#include "FileName.h"
#include "JsonLines.h"
#include "Translation.h"

namespace tool {

// Turns the command line and the changes file into one CApplyRequest, leaves the copying to
// ApplyChanges, and makes messages and an exit status of what comes back. A refusal arrives as an
// exception that carries a list, so one run names each refused line in it and not just the first.
int ApplyCommand(const QStringList& arguments)
{
    CCommandLine line(Translate("ApplyCommand",
                          "tcstool apply FILES... --changes C.jsonl -o OUT.tcs [--no-sources] [--checksums]\n"
                          "       [--header FILE] [--recursive]"),
        Translate("ApplyCommand",
            "Write a new TCS file from TCS files with the changes of a changes file made: every record in\n"
            "order, less the dropped ones, a relabelled record with its new label, a re-lined one with its\n"
            "new lines, and every other record byte for byte as it stands. A change names its file by the\n"
            "path given here (the same path, or the same file) and its record by number, from 1. A change\n"
            "whose sha256 is not that of the record now, whose record does not exist, or whose file is not\n"
            "given is refused with its line number, and nothing is written. OUT.tcs gets its sources file,\n"
            "OUT.tcs.sources.jsonl, unless --no-sources.\n"
            "Exit status: 0 done, 1 damaged records were left out, 2 usage error, a change refused, or a\n"
            "file that cannot be read or written (nothing is written)."));
    // Takes the command line before Parse, and its Read() comes after Parse: the options have no
    // values to give until the arguments are parsed.
    CNewTcsOptions options(line, Translate("ApplyCommand", "The TCS file to write."), QStringLiteral("OUT.tcs"));
    const QCommandLineOption changesOption(QStringLiteral("changes"),
        Translate("ApplyCommand", "The changes file (JSON Lines, a change a line)."), QStringLiteral("C.jsonl"));
    line.AddOption(changesOption);
    if (!line.Parse(arguments, kOneOrMore))
        return kExitSuccess;
    // What follows relies on Fail not returning: there is no return here, and going on would look
    // for a changes file with an empty path.
    if (!line.IsSet(changesOption))
        line.Fail(Translate("ApplyCommand", "--changes is missing"));
    options.Read();
    const QString changesPath = line.Value(changesOption);

    const CChangesRead read = ReadChangesFileOrSay(changesPath);
    CApplyRequest request;
    request.files = options.files;
    request.output = options.output;
    request.header = ChosenHeader(options.header, options.files);
    // This command reads the changes file itself, so options.Inputs() does not know of it; it is
    // added here to make the request's list of inputs complete. request.files stays the TCS files
    // alone.
    request.inputs = options.Inputs() + QStringList{changesPath};
    request.bSources = options.bSources;
    request.bChecksums = options.bChecksums;
    // The macro only marks the word for translation and passes on the English literal, so
    // "Progress" has to be the context it is looked up in later.
    CCurationProgress progress(QT_TRANSLATE_NOOP("Progress", "apply"), options.files);
    CApplyResult result;
    try {
        result = ApplyChanges(request, read.changes, progress.Report());
    } catch (const CChangesRefused& refused) {
        // Progress ends before anything is reported, here as on the way to success below, so that
        // messages do not mix with it.
        progress.Finish();
        for (const CChangeRefusal& refusal : refused.Refusals())
            Error(Translate("ApplyCommand", "%1: line %2: %3").arg(DisplayFileName(changesPath)).arg(refusal.nLine).arg(refusal.what));
        Error(Translate("ApplyCommand", "%1 change(s) refused; nothing was written").arg(refused.Refusals().size()));
        return kExitUsageOrFileError;
    }
    progress.Finish();
    // The arguments follow the numbers of the placeholders, which lets a translation reorder them.
    // With 97 written from one file, 3 dropped, 2 relabelled and none re-lined, the line ends "97
    // sample(s) of 1 file(s): 3 dropped, 2 relabelled, 0 re-lined".
    Print(Translate("ApplyCommand", "%1: %2 sample(s) of %3 file(s): %4 dropped, %5 relabelled, %6 re-lined\n")
              .arg(DisplayFileName(options.output))
              .arg(result.nWritten)
              .arg(options.files.size())
              .arg(result.nDropped)
              .arg(result.nRelabelled)
              .arg(result.nRelined));
    // Refused changes have returned above, so status 1 here still means that the new file was
    // written.
    return result.nProblems > 0 ? kExitFileProblems : kExitSuccess;
}

} // namespace tool
