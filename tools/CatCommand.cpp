// tcstool cat FILES... -o OUT.tcs: the sound records of several files in one, each record
// copied byte for byte as it stands, in order.
#include "Commands.h"
#include "NewTcsOptions.h"
#include "SoundRecords.h"
#include "ToolCommon.h"

#include "FileName.h"
#include "Translation.h"

namespace tool {

// The copying is CopySoundRecords with a filter that turns nothing away; what is left here is
// reading the options, the summary line and the exit status.
int CatCommand(const QStringList& arguments)
{
    CCommandLine line(
        Translate("CatCommand", "tcstool cat FILES... -o OUT.tcs [--header FILE] [--recursive]"),
        Translate("CatCommand",
            "Copy the sound records of TCS files, and of the .tcs files in folders, into one new TCS file,\n"
            "in order, each byte for byte as it stands. The header is the first file's, unless --header\n"
            "names another TCS file. A damaged record is left out and named, so\n"
            "  tcstool cat cut.tcs -o fixed.tcs\n"
            "saves the sound part of a damaged file. OUT.tcs appears only when it is whole, and may not\n"
            "be one of the inputs.\n"
            "Exit status: 0 all sound, 1 damaged records were left out, 2 usage error or a file that\n"
            "cannot be read or written (nothing is written)."));
    CNewTcsOptions options(
        line, Translate("CatCommand", "The TCS file to write."), QStringLiteral("OUT.tcs"));
    // False means that there is nothing more to do and is a success, so a usage error, which ends
    // with status 2, must not come back this way.
    if (!line.Parse(arguments, kOneOrMore))
        return kExitSuccess;
    // Has to follow Parse and come before the copy, which takes its files, output, header and
    // switches from these members.
    options.Read();

    // The filter accepts every record it is asked about, so a record is missing from the output
    // only for being damaged, not for its content.
    const CCopyResult copied = CopySoundRecords(options.output, options.Inputs(), options.header, options.files,
        QT_TRANSLATE_NOOP("Progress", "cat"), [](const CSoundRecord&) { return true; },
        options.bSources, options.bChecksums);
    Print(Translate("CatCommand", "%1: %2 sample(s) of %3 file(s)\n")
              .arg(DisplayFileName(options.output))
              .arg(copied.nWritten)
              .arg(options.files.size()));
    // The file is written in both cases: two problems in the tally give status 1, none gives 0.
    return copied.tally.nProblems > 0 ? kExitFileProblems : kExitSuccess;
}

} // namespace tool
