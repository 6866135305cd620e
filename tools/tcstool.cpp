// tcstool: the command-line companion of the Quorlin viewer. It reads TCS files with the
// viewer's own reader.
#include "CommandLine.h"
#include "CommandTable.h"
#include "DrawingProgram.h"
#include "Interrupt.h"
#include "ToolCommon.h"

#include "FileName.h"
#include "SafeWrite.h"
#include "Translation.h"

#include <clocale>
#include <cstdio>
#include <cstring>
#include <new>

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
        tool::Print(tool::Overview(), stderr);
        return tool::kExitUsageOrFileError;
    }
    const char* command = argv[1];
    if (!std::strcmp(command, "--help") || !std::strcmp(command, "-h") || !std::strcmp(command, "help")) {
        tool::Print(tool::Overview(), stdout);
        return tool::kExitSuccess;
    }
    if (!std::strcmp(command, "--version")) {
        std::printf("tcstool %s\n", QUORLIN_VERSION);
        return tool::kExitSuccess;
    }
    const tool::CCommand* found = tool::FindCommand(command);
    if (found && !found->run)
        return tool::RunInDrawingProgram(argv); // a command this program has not the code of
    QStringList arguments;
    for (int k = 2; k < argc; ++k)
        arguments << DecodeFileName(argv[k]); // names are bytes: kept exactly, whatever they hold

    try {
        if (found)
            return found->run(arguments);
    } catch (const tool::CUsageError& e) {
        tool::Error(e.Message());
        return tool::kExitUsageOrFileError;
    } catch (const CFileWriteException& e) {
        tool::Error(Translate("tcstool", "cannot write %1").arg(e.ErrorMessage()));
        return tool::kExitUsageOrFileError;
    } catch (const CFileException& e) {
        tool::Error(Translate("tcstool", "cannot read %1").arg(e.ErrorMessage()));
        return tool::kExitUsageOrFileError;
    } catch (const std::bad_alloc&) {
        tool::Error(Translate("tcstool", "out of memory"));
        return tool::kExitUsageOrFileError;
    } catch (const std::exception& e) {
        tool::Error(QString::fromUtf8(e.what()));
        return tool::kExitUsageOrFileError;
    }
    tool::Error(Translate("tcstool", "unknown command '%1'\n").arg(DisplayFileName(DecodeFileName(command))) +
        tool::Overview());
    return tool::kExitUsageOrFileError;
}
