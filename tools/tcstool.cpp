// tcstool: the command-line companion of the Quorlin viewer. It reads TCS files with the
// viewer's own reader.
#include "CommandLine.h"
#include "Commands.h"
#include "Interrupt.h"
#include "ToolCommon.h"

#include "FileName.h"
#include "SafeWrite.h"
#include "Translation.h"

#include <clocale>
#include <cstdio>
#include <cstring>
#include <new>

namespace {

const char kUsage[] = QT_TRANSLATE_NOOP("tcstool",
    "usage: tcstool COMMAND [OPTIONS] ...\n"
    "\n"
    "Commands:\n"
    "  page FILE K [--json]       the samples of page K (from 1), as the viewer shows them\n"
    "  info FILES... [--json]     records, pages, image sizes and problems of whole files\n"
    "  render FILE K -o OUT.png   page K drawn as the viewer draws it, as a PNG image\n"
    "  render FILES... --all -o OUT.pdf|DIR\n"
    "                             every page into a PDF file, a sheet a page\n"
    "  export FILES... -o DIR     every sample as a PNG, with samples.jsonl describing them\n"
    "  stats FILES... [--json] [--plot OUT.png|OUT.svg]\n"
    "                             sizes, label characters and problems of a whole data set\n"
    "  thumbnail FILE -s SIZE -o OUT.png   the first page, small, as file managers show it\n"
    "  cat FILES... -o OUT.tcs    the sound records of several files in one (saves a damaged file)\n"
    "  split FILES... -o DIR --parts train=0.9,val=0.1\n"
    "                             every sound record into one part, by a seeded random draw\n"
    "  select FILES... -o OUT.tcs [FILTERS]\n"
    "                             the sound records whose label, size or lines pass the filters\n"
    "  serve FILES... [--port N]  a page for looking at the data set in a browser, over HTTP\n"
    "\n"
    "FILES are TCS files and folders; a folder stands for the .tcs files in it.\n"
    "tcstool COMMAND --help shows a command's options.\n"
    "Exit status: 0 success, 1 a file has problems, 2 usage error or a file that cannot be\n"
    "read or written.\n");

/// The overview in the user's language.
QString Usage() { return Translate("tcstool", kUsage); }

} // namespace

int main(int argc, char** argv)
{
    // Ctrl+C, or a file manager ending a slow thumbnail, leaves no temporary file behind.
    tool::RemoveTemporaryFilesOnTermination();
    // Help and messages in the user's language, chosen by the locale; English without a
    // translation for it.
    const CTranslation translation;
    // The system's own words (the cause of a failed open) in that language too, as far as the
    // system has them. Numbers keep the C locale's form.
    std::setlocale(LC_CTYPE, "");
    std::setlocale(LC_MESSAGES, "");
    if (argc < 2) {
        tool::Print(Usage(), stderr);
        return tool::kUsage;
    }
    const char* command = argv[1];
    if (!std::strcmp(command, "--help") || !std::strcmp(command, "-h") || !std::strcmp(command, "help")) {
        tool::Print(Usage(), stdout);
        return tool::kSound;
    }
    if (!std::strcmp(command, "--version")) {
        std::printf("tcstool %s\n", QUORLIN_VERSION);
        return tool::kSound;
    }
    QStringList arguments;
    for (int k = 2; k < argc; ++k)
        arguments << DecodeFileName(argv[k]); // names are bytes: kept exactly, whatever they hold

    try {
        if (!std::strcmp(command, "page"))
            return tool::PageCommand(arguments);
        if (!std::strcmp(command, "info"))
            return tool::InfoCommand(arguments);
        if (!std::strcmp(command, "export"))
            return tool::ExportCommand(arguments);
        if (!std::strcmp(command, "render"))
            return tool::RenderCommand(arguments);
        if (!std::strcmp(command, "stats"))
            return tool::StatsCommand(arguments);
        if (!std::strcmp(command, "thumbnail"))
            return tool::ThumbnailCommand(arguments);
        if (!std::strcmp(command, "cat"))
            return tool::CatCommand(arguments);
        if (!std::strcmp(command, "split"))
            return tool::SplitCommand(arguments);
        if (!std::strcmp(command, "select"))
            return tool::SelectCommand(arguments);
        if (!std::strcmp(command, "serve"))
            return tool::ServeCommand(arguments);
    } catch (const tool::CUsageError& e) {
        tool::Error(e.Message());
        return tool::kUsage;
    } catch (const CFileWriteException& e) {
        tool::Error(Translate("tcstool", "cannot write %1").arg(e.ErrorMessage()));
        return tool::kUsage;
    } catch (const CFileException& e) {
        tool::Error(Translate("tcstool", "cannot read %1").arg(e.ErrorMessage()));
        return tool::kUsage;
    } catch (const std::bad_alloc&) {
        tool::Error(Translate("tcstool", "out of memory"));
        return tool::kUsage;
    } catch (const std::exception& e) {
        tool::Error(QString::fromUtf8(e.what()));
        return tool::kUsage;
    }
    tool::Error(Translate("tcstool", "unknown command '%1'\n").arg(DisplayFileName(DecodeFileName(command))) +
        Usage());
    return tool::kUsage;
}
