#include "DrawingProgram.h"

#include "ExitStatus.h"
#include "ToolCommon.h"

#include "FileName.h"
#include "Translation.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <unistd.h>

namespace tool {

namespace {

/// This program's own file as the kernel opened it, symbolic links resolved (a link to tcstool
/// on PATH still finds the drawing program beside the real file); empty, with errno set, when
/// it cannot be told.
std::string OwnFile()
{
    std::string path(256, '\0');
    for (;;) {
        const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size());
        if (length < 0)
            return {};
        if (static_cast<size_t>(length) < path.size()) {
            path.resize(static_cast<size_t>(length));
            return path;
        }
        path.resize(path.size() * 2);
    }
}

} // namespace

int RunInDrawingProgram(char** argv)
{
    std::string program = OwnFile();
    if (program.find('/') != 0) {
        const int error = program.empty() ? errno : ENOENT;
        Error(Translate("tcstool", "cannot find the program of the drawing commands: /proc/self/exe: %1")
                  .arg(QString::fromLocal8Bit(std::strerror(error))));
        return kExitUsageOrFileError;
    }
    program.erase(program.rfind('/') + 1);
    program += TCSTOOL_DRAWING_PROGRAM;
    ::execv(program.c_str(), argv);
    const int error = errno;
    Error(Translate("tcstool", "cannot run the program of the drawing commands, %1: %2")
              .arg(DisplayFileName(DecodeFileName(program.c_str())), QString::fromLocal8Bit(std::strerror(error))));
    return kExitUsageOrFileError;
}

} // namespace tool
