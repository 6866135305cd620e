// tcstool verify FILE: a TCS file checked against its sources file.
#include "CommandLine.h"
#include "Commands.h"
#include "ExitStatus.h"
#include "CurationRun.h"
#include "ToolCommon.h"

#include "FileName.h"
#include "JsonLines.h"
#include "SourcesFile.h"
#include "Translation.h"
#include "Verify.h"

#include <stdexcept>

namespace tool {

// Checks one TCS file through VerifyFile, names each finding on standard error, prints a summary
// line and turns the outcome into the exit status.
int VerifyCommand(const QStringList& arguments)
{
    CCommandLine line(Translate("VerifyCommand", "tcstool verify FILE"),
        Translate("VerifyCommand",
            "Read a TCS file against its sources file (FILE.sources.jsonl, which cat, split, select and\n"
            "apply write) and name every record whose bytes are not those its sources line gives (its\n"
            "sha256, with --checksums) or those of the record it was copied from, and every record whose\n"
            "source is gone.\n"
            "Exit status: 0 every record as it should be, 1 a record differs, its source is gone or the\n"
            "file has problems, 2 usage error or a file that cannot be read."));
    line.AddPositional(QStringLiteral("FILE"), Translate("VerifyCommand", "The TCS file to verify."));
    if (!line.Parse(arguments, 1))
        return kExitSuccess;
    const QString path = line.Positional().at(0);
    CCurationProgress progress(QT_TRANSLATE_NOOP("Progress", "verify"), {path});
    CVerifyResult result;
    // Only an error in a line of JSON is caught, and it goes on as a std::runtime_error with the
    // same message in UTF-8; other exceptions pass through unchanged.
    try {
        result = VerifyFile(path, progress.Report());
    } catch (const CJsonLineError& e) {
        throw std::runtime_error(e.Message().toStdString());
    }
    // Ends the progress display before the findings are written; it is not reached when VerifyFile
    // throws.
    progress.Finish();
    for (const CVerifyFinding& finding : result.findings)
        Error(QStringLiteral("%1: %2").arg(DisplayFileName(path), finding.what));
    Print(Translate("VerifyCommand", "%1: %2 record(s) checked against %3: %4 finding(s)\n")
              .arg(DisplayFileName(path))
              .arg(result.nChecked)
              .arg(DisplayFileName(SourcesFileOf(path)))
              .arg(result.findings.size()));
    // The file's own problems count too: with no findings but 2 problems the summary says 0
    // finding(s), yet the status is kExitFileProblems.
    return result.findings.empty() && result.nProblems == 0 ? kExitSuccess : kExitFileProblems;
}

} // namespace tool
