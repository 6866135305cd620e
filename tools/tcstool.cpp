// tcstool: the command-line companion of the Quorlin viewer. It reads TCS files with the
// viewer's own reader.
#include "tools/Commands.h"
#include "tools/ToolCommon.h"

#include "platform/FileName.h"
#include "platform/SafeWrite.h"

#include <cstdio>
#include <cstring>
#include <new>

namespace {

const char kUsage[] =
    "usage: tcstool COMMAND [OPTIONS] ...\n"
    "\n"
    "Commands:\n"
    "  page FILE K [--json]       the samples of page K (from 1), as the viewer shows them\n"
    "  info FILE [--json]         records, pages, image sizes and problems of a whole file\n"
    "  render FILE K -o OUT.png   page K drawn as the viewer draws it, as a PNG image\n"
    "  render FILE --all -o OUT.pdf   every page into one PDF file, a sheet a page\n"
    "  export FILE -o DIR         every sample as a PNG, with samples.jsonl describing them\n"
    "  thumbnail FILE -s SIZE -o OUT.png   the first page, small, as file managers show it\n"
    "\n"
    "tcstool COMMAND --help shows a command's options.\n"
    "Exit status: 0 success, 1 the file has problems, 2 usage error or a file that cannot be\n"
    "read or written.\n";

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fputs(kUsage, stderr);
        return tool::kUsage;
    }
    const char* command = argv[1];
    if (!std::strcmp(command, "--help") || !std::strcmp(command, "-h") || !std::strcmp(command, "help")) {
        std::fputs(kUsage, stdout);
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
        if (!std::strcmp(command, "thumbnail"))
            return tool::ThumbnailCommand(arguments);
    } catch (const CFileWriteException& e) {
        tool::Error(QStringLiteral("cannot write %1").arg(e.ErrorMessage()));
        return tool::kUsage;
    } catch (const CFileException& e) {
        tool::Error(QStringLiteral("cannot read %1").arg(e.ErrorMessage()));
        return tool::kUsage;
    } catch (const std::bad_alloc&) {
        tool::Error(QStringLiteral("out of memory"));
        return tool::kUsage;
    } catch (const std::exception& e) {
        tool::Error(QString::fromUtf8(e.what()));
        return tool::kUsage;
    }
    tool::Error(QStringLiteral("unknown command '%1'\n").arg(DisplayFileName(DecodeFileName(command))) +
        QString::fromLatin1(kUsage));
    return tool::kUsage;
}
