#pragma once
// The commands that draw or encode images (their rows in the table of commands say so) need
// Qt's GUI and SVG libraries, fonts and image codecs: some fifty shared libraries, whose loading
// takes several times as long as the rest of a short command. tcstool is built without them
// and hands those commands to a second program, installed with it, that has every command.

namespace tool {

/// Replaces this process with the program of the drawing commands, on the same command line:
/// the same arguments, standard streams, environment and process. That program is found at
/// the place the installation gives it relative to this program's own file, never through
/// PATH, the current folder or the environment. Returns only when it cannot be run, after
/// saying why on standard error, with kExitUsageOrFileError.
int RunInDrawingProgram(char** argv);

} // namespace tool
