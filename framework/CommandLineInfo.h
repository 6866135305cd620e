#pragma once
// The framework's standard command line: what the program was asked to do at start-up.

#include <QString>
#include <QStringList>

class CCommandLineInfo {
public:
    enum ShellCommand {
        FileNew,
        FileOpen,
        FilePrint,
        FilePrintTo,
        FileDDE,
        AppRegister,
        AppUnregister,
        FileNothing,
    };

    virtual ~CCommandLineInfo() = default;

    /// Takes one argument. bFlag: the argument was a switch, given here without its '/' or '-'.
    /// bLast: it is the last argument.
    virtual void ParseParam(const QString& strParam, bool bFlag, bool bLast);

    ShellCommand m_nShellCommand = FileNew;
    QString m_strFileName;
    QString m_strPrinterName;
    QString m_strDriverName;
    QString m_strPortName;
    bool m_bRunEmbedded = false;
    bool m_bRunAutomated = false;
    bool m_bRegisterPerUser = false;
    /// Arguments that began with '-' and named no switch of the command line, as given: they
    /// are ignored.
    QStringList m_unknownSwitches;
    /// Plain arguments that none of the fields above took: files after the first one.
    QStringList m_extraArguments;

private:
    void ParseParamFlag(const QString& strParam);
    void ParseParamNotFlag(const QString& strParam);
    void ParseLast(bool bLast);
};

/// Hands each argument (without the program's name) to rCmdInfo.ParseParam. An argument is a
/// switch when it is '/' or '-' followed by a word the command line knows. File paths begin
/// with '/' here, so any other argument that begins with '/' ("/home/x.tcs", "/p.tcs") is a
/// file name. Any other argument that begins with '-' (and is more than "-") is a switch that
/// is ignored; it is listed in m_unknownSwitches. "--" ends the switches: every argument after
/// it is plain, so "-- -odd.tcs" names the file "-odd.tcs".
void AfxParseCommandLine(const QStringList& arguments, CCommandLineInfo& rCmdInfo);

/// What the command line leaves out, for standard error: one line for each ignored switch and
/// each file after the first, beginning with the program's name. Empty when nothing is left
/// out.
QString AfxCommandLineNotes(const CCommandLineInfo& cmdInfo);

/// True when the word (the switch without its '/' or '-') is a switch of the command line.
bool AfxIsCommandLineSwitch(const QString& strWord);
