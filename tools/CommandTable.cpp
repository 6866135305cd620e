/*
 * Keeps a single constant table of the tool's commands and makes three things from it: the lookup
 * of a command by name, the overview that help prints, and the synopsis for the manual page. A
 * command added as a row therefore appears in all of them. The overview texts are stored in
 * English and translated when the overview is built, while the manual forms are roff source and go
 * out as they stand. Nothing here changes after start, so the functions can be called in any order
 * and any number of times.
 */
#include "CommandTable.h"

#include "Commands.h"

#include "Translation.h"

namespace tool {

namespace {

// The commands that draw or encode images, and so need Qt's GUI libraries. The tcstool program
// is built without their code: their rows there have no function.
#ifdef TCSTOOL_DRAWING_COMMANDS
#define DRAWING_COMMAND(function) function
#else
// The preprocessor drops the argument, so the name of the function does not reach the compiler and
// the program links without its definition. The row itself stays, which keeps the command in the
// overview and the synopsis.
#define DRAWING_COMMAND(function) nullptr
#endif

// The order of the rows is the order in the overview and the manual. Each overview text ends with
// a line break, because the texts are joined with nothing between them, and pads with spaces so
// that descriptions start after 29 characters where the usage leaves room. The context "tcstool"
// must be the one that Overview() passes to Translate, or the translation is not found. In the
// manual forms \fI and \fR switch to italic and back to roman, and \- is a minus sign; raw strings
// keep those backslashes.
const CCommand kCommands[] = {
    {"page", PageCommand,
        QT_TRANSLATE_NOOP("tcstool",
            "  page FILE K [--json]       the samples of page K (from 1), as the viewer shows them\n"),
        {R"(\fIFILE K\fR [\-\-json])"}},
    {"info", InfoCommand,
        QT_TRANSLATE_NOOP("tcstool",
            "  info FILES... [--json]     records, pages, image sizes and problems of whole files\n"),
        {R"(\fIFILE\fR... [\-\-json] [\-\-recursive])"}},
    {"render", DRAWING_COMMAND(RenderCommand),
        QT_TRANSLATE_NOOP("tcstool",
            "  render FILE K -o OUT.png   page K drawn as the viewer draws it, as a PNG image\n"
            "  render FILES... --all -o OUT.pdf|DIR\n"
            "                             every page into a PDF file, a sheet a page\n"),
        {R"(\fIFILE K\fR \-o \fIOUT.png\fR)", R"(\fIFILE\fR \-\-all \-o \fIOUT.pdf\fR [\-\-jobs \fIN\fR])",
            R"(\fIFILE\fR... \-\-all \-o \fIDIR\fR [\-\-jobs \fIN\fR] [\-\-recursive])"}},
    {"export", DRAWING_COMMAND(ExportCommand),
        QT_TRANSLATE_NOOP("tcstool",
            "  export FILES... -o DIR     every sample as a PNG, with samples.jsonl describing them\n"),
        {R"(\fIFILE\fR... \-o \fIDIR\fR [\-\-from \fIN\fR] [\-\-to \fIM\fR] [\-\-bw] [\-\-with\-lines] [\-\-force] [\-\-jobs \fIN\fR] [\-\-recursive]
[\-\-format png|lmdb|webdataset] [\-\-shard\-size \fIN\fR] [\-\-shuffle [\-\-seed \fIN\fR]])"}},
    {"stats", DRAWING_COMMAND(StatsCommand),
        QT_TRANSLATE_NOOP("tcstool",
            "  stats FILES... [--json] [--plot OUT.png|OUT.svg]\n"
            "                             sizes, label characters and problems of a whole data set\n"),
        {R"(\fIFILE\fR... [\-\-json] [\-\-plot \fIOUT.png\fR|\fIOUT.svg\fR] [\-\-jobs \fIN\fR] [\-\-recursive])"}},
    {"thumbnail", DRAWING_COMMAND(ThumbnailCommand),
        QT_TRANSLATE_NOOP("tcstool",
            "  thumbnail FILE -s SIZE -o OUT.png   the first page, small, as file managers show it\n"),
        {R"(\fIFILE\fR [\-s \fISIZE\fR] \-o \fIOUT.png\fR)"}},
    {"cat", CatCommand,
        QT_TRANSLATE_NOOP("tcstool",
            "  cat FILES... -o OUT.tcs    the sound records of several files in one (saves a damaged "
            "file)\n"),
        {R"(\fIFILE\fR... \-o \fIOUT.tcs\fR [\-\-no\-sources] [\-\-checksums] [\-\-header \fIFILE\fR] [\-\-recursive])"}},
    {"split", SplitCommand,
        QT_TRANSLATE_NOOP("tcstool",
            "  split FILES... -o DIR --parts train=0.9,val=0.1\n"
            "                             every sound record into one part, by a seeded random draw\n"),
        {R"(\fIFILE\fR... \-o \fIDIR\fR \-\-parts \fINAME\fR=\fISHARE\fR,... [\-\-seed \fIN\fR] [\-\-by\-file] [\-\-no\-sources] [\-\-checksums] [\-\-header \fIFILE\fR] [\-\-recursive])"}},
    {"select", SelectCommand,
        QT_TRANSLATE_NOOP("tcstool",
            "  select FILES... -o OUT.tcs [FILTERS]\n"
            "                             the sound records whose label, size or lines pass the filters\n"),
        {R"(\fIFILE\fR... \-o \fIOUT.tcs\fR [\-\-records \fIA\fR\-\fIB\fR,...] [\-\-records\-from \fIFILE\fR] [\-\-exclude\-from \fIFILE\fR] [\-\-label\-has \fICHARS\fR] [\-\-label\-matches \fIREGEX\fR] [\-\-width \fIMIN\fR..\fIMAX\fR] [\-\-height \fIMIN\fR..\fIMAX\fR] [\-\-lines \fIMIN\fR..\fIMAX\fR] [\-\-label\-length \fIMIN\fR..\fIMAX\fR] [\-\-strict\-width] [\-\-sound\-only] [\-\-no\-sources] [\-\-checksums] [\-\-header \fIFILE\fR] [\-\-recursive])"}},
    {"apply", ApplyCommand,
        QT_TRANSLATE_NOOP("tcstool",
            "  apply FILES... --changes C.jsonl -o OUT.tcs\n"
            "                             a new file with the changes of a changes file made\n"),
        {R"(\fIFILE\fR... \-\-changes \fIC.jsonl\fR \-o \fIOUT.tcs\fR [\-\-no\-sources] [\-\-checksums] [\-\-header \fIFILE\fR] [\-\-recursive])"}},
    {"diff", DiffCommand,
        QT_TRANSLATE_NOOP("tcstool", "  diff A.tcs B.tcs -o C.jsonl   the changes that make B from A\n"),
        {R"(\fIA.tcs B.tcs\fR \-o \fIC.jsonl\fR)"}},
    {"verify", VerifyCommand,
        QT_TRANSLATE_NOOP("tcstool", "  verify FILE                a TCS file checked against its sources file\n"),
        {R"(\fIFILE\fR)"}},
    {"salvage", SalvageCommand,
        QT_TRANSLATE_NOOP("tcstool", "  salvage FILE -o OUT.tcs    the records of a damaged file, past damage that ends it\n"),
        {R"(\fIFILE\fR \-o \fIOUT.tcs\fR)"}},
    {"eval", EvalCommand,
        QT_TRANSLATE_NOOP("tcstool",
            "  eval FILES... --predictions P.jsonl [--json] [--worst N -o W.jsonl]\n"
            "                             a model's predictions judged against the labels: AR, CR, CER\n"),
        {R"(\fIFILE\fR... \-\-predictions \fIP.jsonl\fR [\-\-json] [\-\-worst \fIN\fR \-o \fIW.jsonl\fR] [\-\-worst\-by errors|score] [\-\-strict\-width] [\-\-confusions \fIN\fR] [\-\-jobs \fIN\fR] [\-\-recursive])"}},
    {"serve", DRAWING_COMMAND(ServeCommand),
        QT_TRANSLATE_NOOP("tcstool",
            "  serve FILES... [--port N]  a page for looking at the data set in a browser, over HTTP\n"),
        {R"(\fIFILE\fR... [\-\-port \fIN\fR] [\-\-host \fIADDR\fR [\-\-allow\-remote]] [\-\-changes \fIC.jsonl\fR] [\-\-predictions \fIP.jsonl\fR] [\-\-author \fINAME\fR] [\-\-recursive])"}},
};

// The macro expands to the plain literal, which is why it can initialise an array. It also marks
// the text for extraction, which the call in Overview() cannot do, since it passes only a
// variable. The last line break puts the first command on a line of its own.
const char kOverviewHead[] = QT_TRANSLATE_NOOP("tcstool",
    "usage: tcstool COMMAND [OPTIONS] ...\n"
    "\n"
    "Commands:\n");

// Begins with a line break: the last command's text has already ended its line, so this one makes
// the empty line after the list.
const char kOverviewTail[] = QT_TRANSLATE_NOOP("tcstool",
    "\n"
    "FILES are TCS files and folders; a folder stands for the .tcs files in it.\n"
    "tcstool COMMAND --help shows a command's options.\n"
    "Exit status: 0 success, 1 a file has problems, 2 usage error or a file that cannot be\n"
    "read or written.\n");

} // namespace

// The span refers to the static table and owns nothing; it stays valid as long as the program
// runs.
std::span<const CCommand> Commands() { return kCommands; }

// Finds a row by its exact name, case included: "page" is found, "Page" and "pag" are not. A null
// result means an unknown command. A row that is found can still have a null function, as "render"
// does in the program built without the drawing commands, so a caller must check that before
// calling it; the difference lets it tell a command it cannot run itself from one that does not
// exist.
const CCommand* FindCommand(std::string_view name)
{
    // The comparison with a string_view is by characters, not by address. Should two rows share a
    // name, the first would win.
    for (const CCommand& command : kCommands) {
        if (name == command.name)
            return &command;
    }
    return nullptr;
}

// Translates at each call, piece by piece, so the text follows the translation in use at that
// moment. Rows without a function are listed too, which keeps the overview the same in both
// builds.
QString Overview()
{
    QString overview = Translate("tcstool", kOverviewHead);
    for (const CCommand& command : kCommands)
        overview += Translate("tcstool", command.overview);
    return overview + Translate("tcstool", kOverviewTail);
}

// Writes one roff entry for each form of each command. For page that is the line ".B tcstool page"
// in bold, then "\fIFILE K\fR [\-\-json]", then ".br", which ends the output line so that the next
// entry starts on a new one. render has three forms and so gets three entries.
QString ManualSynopsis()
{
    QString synopsis;
    for (const CCommand& command : kCommands) {
        for (const char* form : command.manualForms) {
            // Rows with fewer forms than the array has room for leave the remaining places null;
            // those give no entry.
            if (form) {
                // Both values go into a single arg() call, which fills the placeholders in one
                // pass, so a percent sign and digit inside a name or form would not be taken for a
                // placeholder.
                synopsis += QStringLiteral(".B tcstool %1\n%2\n.br\n")
                                .arg(QString::fromUtf8(command.name), QString::fromUtf8(form));
            }
        }
    }
    return synopsis;
}

} // namespace tool
