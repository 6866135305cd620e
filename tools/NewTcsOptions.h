#pragma once
// The options shared by the commands that make a TCS file from others (cat, split, select):
// the input files and folders with --recursive, where the output goes (-o) and --header.

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QString>
#include <QStringList>

namespace tool {

class CNewTcsOptions {
public:
    /// outputHelp and outputValue describe -o for this command ("The TCS file to write.", "OUT.tcs").
    CNewTcsOptions(const QString& outputHelp, const QString& outputValue);
    void AddTo(QCommandLineParser& parser) const;
    /// After a successful Parse: takes -o and --header and lists the input files. False, with
    /// the usage error reported and *exitStatus set, when something is missing or wrong.
    bool Read(const QCommandLineParser& parser, const QString& usage, int* exitStatus);

    QStringList files; ///< the TCS files to read, in order
    QString output;
    QString header; ///< the file whose header to copy; empty for the first input's
    /// Every file read: the inputs and the header's file, which an output may not be.
    QStringList Inputs() const;

private:
    QCommandLineOption m_output;
    QCommandLineOption m_header;
    QCommandLineOption m_recursive;
};

} // namespace tool
