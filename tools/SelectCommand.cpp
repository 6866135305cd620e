// tcstool select FILES... -o OUT.tcs [filters]: the sound records that pass every filter, in one
// new file, each copied as it stands.
#include "Commands.h"
#include "NewTcsOptions.h"
#include "SampleFilter.h"
#include "SoundRecords.h"
#include "ToolCommon.h"

#include "FileName.h"
#include "JsonLines.h"
#include "NamedRecords.h"
#include "Translation.h"

#include <stdexcept>

namespace tool {

// Turns the options into one CSampleFilter, then has CopySoundRecords ask it about each sound
// record. The order matters: the options are registered before Parse, their values are read after
// it, and the lists of named records are resolved only once options.Read has run, because they are
// matched against the input files.
int SelectCommand(const QStringList& arguments)
{
    CCommandLine line(
        Translate("SelectCommand",
            "tcstool select FILES... -o OUT.tcs [--records A-B,...] [--records-from FILE] [--exclude-from FILE]\n"
            "       [--label-has CHARS] [--label-matches REGEX]\n"
            "       [--width MIN..MAX] [--height MIN..MAX] [--lines MIN..MAX] [--label-length MIN..MAX]\n"
            "       [--strict-width] [--sound-only] [--no-sources] [--checksums] [--header FILE] [--recursive]"),
        Translate("SelectCommand",
            "Copy the sound records of TCS files that pass every filter given into one new TCS file, in\n"
            "order, each byte for byte as it stands. Ranges are MIN..MAX with either end left out\n"
            "(\"..64\", \"20..\") or one number. Damaged records are never copied; they are named.\n"
            "For example, the samples of 2 to 4 characters holding a digit:\n"
            "  tcstool select data/ -o digits.tcs --label-has 0123456789 --label-length 2..4\n"
            "Exit status: 0 all sound, 1 damaged records were left out, 2 usage error or a file that\n"
            "cannot be read or written (nothing is written)."));
    // Adds its own options to the same line, so it is built before Parse; its values are used only
    // after Read.
    CNewTcsOptions options(
        line, Translate("SelectCommand", "The TCS file to write."), QStringLiteral("OUT.tcs"));
    const QCommandLineOption records(QStringLiteral("records"),
        Translate("SelectCommand", "Record numbers within each file, from 1, as A-B, A-, -B or A; several separated by commas (or --records again)."),
        QStringLiteral("A-B,..."));
    const QCommandLineOption recordsFrom(QStringLiteral("records-from"),
        Translate("SelectCommand", "Only the records a file names: record numbers and ranges A-B one a line (within each file), or a changes or sources file (the records of the files it names)."),
        QStringLiteral("FILE"));
    const QCommandLineOption excludeFrom(QStringLiteral("exclude-from"),
        Translate("SelectCommand", "None of the records a file names (as --records-from reads it)."), QStringLiteral("FILE"));
    const QCommandLineOption labelHas(QStringLiteral("label-has"),
        Translate("SelectCommand",
            "Labels holding any of these characters (ASCII stands for its full-width form)."),
        QStringLiteral("CHARS"));
    const QCommandLineOption labelMatches(QStringLiteral("label-matches"),
        Translate("SelectCommand",
            "Labels in which the pattern is found; ASCII in it finds full-width forms too ([0-9] finds ０), "
            "and so do \\d, \\w and the like."),
        QStringLiteral("REGEX"));
    const QCommandLineOption strictWidth(QStringLiteral("strict-width"),
        Translate("SelectCommand",
            "--label-has and --label-matches take ASCII for itself only, not for the full-width forms that "
            "labels show."));
    const QCommandLineOption width(QStringLiteral("width"),
        Translate("SelectCommand", "Image widths, in pixels."), QStringLiteral("MIN..MAX"));
    const QCommandLineOption height(QStringLiteral("height"),
        Translate("SelectCommand", "Image heights, in pixels."), QStringLiteral("MIN..MAX"));
    const QCommandLineOption lines(QStringLiteral("lines"),
        Translate("SelectCommand", "Numbers of ground-truth lines."), QStringLiteral("MIN..MAX"));
    const QCommandLineOption labelLength(QStringLiteral("label-length"),
        Translate("SelectCommand", "Label lengths, in characters."), QStringLiteral("MIN..MAX"));
    const QCommandLineOption soundOnly(QStringLiteral("sound-only"),
        Translate("SelectCommand", "Copy sound records only (always so: a damaged record cannot be copied as it stands)."));
    for (const QCommandLineOption* option : {&records, &recordsFrom, &excludeFrom, &labelHas, &labelMatches, &strictWidth, &width, &height, &lines, &labelLength, &soundOnly})
        line.AddOption(*option);
    if (!line.Parse(arguments, kOneOrMore))
        return kExitSuccess;
    CSampleFilter filter;
    try {
        // The list is created only when the option is given, which keeps "no --records" apart from
        // a list of ranges.
        if (line.IsSet(records)) {
            filter.records.emplace();
            // Repeated options and commas add up: --records 1-5,9 --records 20- gives the three
            // ranges 1-5, 9 and 20-.
            for (const QString& value : line.Values(records))
                for (const CNumberRange& range : ParseRecordRanges(value))
                    filter.records->push_back(range);
        }
        // Pairs each size option with the filter field it fills, so a new range option needs an
        // entry here as well as in the AddOption loop above. A field whose option is absent stays
        // empty.
        const std::pair<const QCommandLineOption*, std::optional<CNumberRange>*> ranges[] = {
            {&width, &filter.width}, {&height, &filter.height}, {&lines, &filter.lines},
            {&labelLength, &filter.labelLength}};
        for (const auto& [option, range] : ranges)
            if (line.IsSet(*option))
                *range = ParseSizeRange(option->names().constFirst(), line.Value(*option));
        // --strict-width is only passed along with the two label filters; given without either of
        // them it has no effect.
        if (line.IsSet(labelHas))
            filter.SetLabelHas(line.TextValue(labelHas), line.IsSet(strictWidth));
        if (line.IsSet(labelMatches))
            filter.SetLabelMatches(line.TextValue(labelMatches), line.IsSet(strictWidth));
    } catch (const std::invalid_argument& e) {
        // Wrong values from the parsing above arrive as std::invalid_argument and are reported as
        // errors of the command line, before any record is read.
        line.Fail(QString::fromStdString(e.what()));
    }
    options.Read();
    // A separate copy, since list files are added to it below while options.files must go on
    // naming just the files that records come from.
    QStringList inputs = options.Inputs();
    try {
        const std::pair<const QCommandLineOption*, std::optional<CRecordList>*> lists[] = {
            {&recordsFrom, &filter.recordsFrom}, {&excludeFrom, &filter.excludeFrom}};
        // Both options take the same kinds of file and differ only in the field they fill: one
        // names the records to keep, the other those to leave out.
        for (const auto& [option, list] : lists)
            if (line.IsSet(*option)) {
                *list = ResolveRecordList(ReadNamedRecords(line.Value(*option)), options.files);
                // The list file was read for this run too, so it is handed to CopySoundRecords
                // among the inputs, though no record is copied from it.
                inputs.append(line.Value(*option));
            }
    } catch (const CJsonLineError& e) {
        line.Fail(e.Message());
    }

    // The filter gets the file's index besides the sample, because record numbers start again in
    // each file: record 5 of the first file and record 5 of the second are different records.
    const CCopyResult copied = CopySoundRecords(options.output, inputs, options.header, options.files,
        QT_TRANSLATE_NOOP("Progress", "select"), [&](const CSoundRecord& record) { return filter.Keeps(record.sample, record.nFile); },
        options.bSources, options.bChecksums);
    // The total counts sound records only: with 100 records of which 3 are damaged and 40 pass the
    // filter, it says 40 of 97.
    Print(Translate("SelectCommand", "%1: kept %2 of %3 sample(s)\n")
              .arg(DisplayFileName(options.output))
              .arg(copied.nWritten)
              .arg(copied.tally.nSound));
    // The status depends on damaged records, not on how many were kept: a filter that no sample
    // passes still ends with success when the inputs are sound.
    return copied.tally.nProblems > 0 ? kExitFileProblems : kExitSuccess;
}

} // namespace tool
