#pragma once
// tcstool's exit statuses, one enum for every command and the kit: what the overview of
// tcstool --help and the manual page tell.

namespace tool {

enum ExitStatus : int {
    kExitSuccess = 0, ///< done, and every file read was sound
    kExitFileProblems = 1, ///< done, but a file has problems (damage found in it)
    kExitUsageOrFileError = 2, ///< a usage error, or a file that cannot be read or written
    kExitInterrupted = 130, ///< stopped by Ctrl+C or a termination request, as a shell reports it
};

} // namespace tool
