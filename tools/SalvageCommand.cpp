// tcstool salvage FILE -o OUT.tcs: the records of a damaged file, past damage that ends what
// the reader can read.
#include "CommandLine.h"
#include "Commands.h"
#include "ExitStatus.h"
#include "CurationRun.h"
#include "ToolCommon.h"

#include "FileName.h"
#include "Salvage.h"
#include "Translation.h"

namespace tool {

// Leaves all reading and writing to one SalvageFile call, then turns its result into messages and
// an exit status. The loop and the summary below only report on work already finished.
int SalvageCommand(const QStringList& arguments)
{
    CCommandLine line(Translate("SalvageCommand", "tcstool salvage FILE -o OUT.tcs"),
        Translate("SalvageCommand",
            "Copy the records of a damaged TCS file into a new one, going past damage that ends the\n"
            "readable part of the file (cat stops there): after damage, the next place where a sound\n"
            "record that is not empty is followed by at least %1 more (or by the end of the file) is where\n"
            "reading goes on. Every byte range passed over is named; each record copied is a record of\n"
            "the file, byte for byte.\n"
            "Exit status: 0 nothing was passed over, 1 byte ranges were passed over, 2 usage error or a\n"
            "file that cannot be read or written (nothing is written).")
            .arg(kSalvageFollowing));
    line.AddPositional(QStringLiteral("FILE"), Translate("SalvageCommand", "The damaged TCS file."));
    line.AddOutput(Translate("SalvageCommand", "The TCS file to write."), QStringLiteral("OUT.tcs"));
    // The 1 stands for the single FILE, which at(0) below relies on; when Parse returns false the
    // command ends with success before any file is touched.
    if (!line.Parse(arguments, 1))
        return kExitSuccess;
    const QString path = line.Positional().at(0);
    const QString output = line.Output();
    CCurationProgress progress(QT_TRANSLATE_NOOP("Progress", "salvage"), {path});
    const CSalvageResult result = SalvageFile(path, output, {}, progress.Report());
    progress.Finish();
    // nTo is one past the last byte passed over: a range with nFrom 100 and nTo 150 is shown as
    // bytes 100 to 149 (50 bytes).
    for (const CSkippedRange& range : result.skipped)
        Error(Translate("SalvageCommand", "%1: bytes %2 to %3 (%4 bytes) passed over")
                  .arg(DisplayFileName(path))
                  .arg(range.nFrom)
                  .arg(range.nTo - 1)
                  .arg(range.nTo - range.nFrom));
    // The records after damage are derived: 120 copied with nBeforeDamage at 90 shows 30.
    Print(Translate("SalvageCommand", "%1: %2 record(s), %3 of them after damage\n")
              .arg(DisplayFileName(output))
              .arg(result.nRecords)
              .arg(result.nRecords - result.nBeforeDamage));
    // A single skipped range is enough for the problem status, although the records were copied.
    return result.skipped.empty() ? kExitSuccess : kExitFileProblems;
}

} // namespace tool
