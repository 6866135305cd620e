#pragma once
// The commands of tcstool, one row each. Dispatch, the overview of `tcstool --help` and the
// manual page's list of commands all come from this one table: a new command is a new row.

#include <QString>
#include <QStringList>

#include <array>
#include <span>
#include <string_view>

namespace tool {

struct CCommand {
    /// What follows tcstool on the command line.
    const char* name;
    /// Runs the command on the arguments after its name; returns the exit status. Null in the
    /// tcstool program for a command that draws or encodes images: that program has not the
    /// command's code, and hands it to the program of the drawing commands (DrawingProgram.h).
    int (*run)(const QStringList& arguments);
    /// Its lines in the overview of tcstool --help: each form with its options and what it does,
    /// laid out as shown (translated as a whole, since the columns follow each language's text).
    const char* overview;
    /// Its forms in the manual page's synopsis, in troff, one entry each (the unused ones null).
    std::array<const char*, 3> manualForms;
};

/// Every command, in the order the overview and the manual page list them.
std::span<const CCommand> Commands();
/// The command of that name, or null.
const CCommand* FindCommand(std::string_view name);
/// The overview of tcstool --help in the user's language.
QString Overview();
/// The commands' entries of the manual page's synopsis, in troff.
QString ManualSynopsis();

} // namespace tool
