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

private:
    void ParseParamFlag(const QString& strParam);
    void ParseParamNotFlag(const QString& strParam);
    void ParseLast(bool bLast);
};

/// Hands each argument (without the program's name) to rCmdInfo.ParseParam. An argument is a
/// switch only when it is '/' or '-' followed by a word the command line knows: file paths
/// begin with '/' here, so "/home/x.tcs" or "/p.tcs" is a file name, and so is any other
/// argument that is not a known switch.
void AfxParseCommandLine(const QStringList& arguments, CCommandLineInfo& rCmdInfo);

/// True when the word (the switch without its '/' or '-') is a switch of the command line.
bool AfxIsCommandLineSwitch(const QString& strWord);
