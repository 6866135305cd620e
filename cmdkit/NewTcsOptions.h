#pragma once
// What the commands that make a TCS file from others (cat, split, select) add to the kit's
// command line: the files and folders, -o, and --header; and the files they then read.

#include "CommandLine.h"

#include <QCommandLineOption>
#include <QString>
#include <QStringList>

namespace tool {

class CNewTcsOptions {
public:
    /// Adds FILES with --recursive, -o (outputHelp, outputValue), --header, --no-sources and
    /// --checksums to the line.
    CNewTcsOptions(CCommandLine& line, const QString& outputHelp, const QString& outputValue);
    /// After a successful Parse: takes -o and --header and lists the input files. Throws
    /// CUsageError when something is missing, or a folder cannot be listed.
    void Read();

    QStringList files; ///< the TCS files to read, in order
    QString output;
    QString header; ///< the file whose header to copy; empty for the first input's
    bool bSources = true; ///< write OUT.tcs.sources.jsonl beside each output
    bool bChecksums = false; ///< with each record's sha256
    /// Every file read: the inputs and the header's file, which an output may not be.
    QStringList Inputs() const;

private:
    CCommandLine& m_line;
    QCommandLineOption m_header;
    QCommandLineOption m_noSources;
    QCommandLineOption m_checksums;
};

} // namespace tool
