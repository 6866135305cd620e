/*
 * Turns the argument list into a shell command, up to four names and two lists of leftovers.
 * AfxParseCommandLine first sorts the arguments into switches and plain words, then feeds them in
 * order to ParseParam, which updates the fields of CCommandLineInfo. The order matters, because a
 * switch changes how the plain words after it are stored. AfxCommandLineNotes reads the leftovers
 * afterwards and words them for the user.
 */
#include "CommandLineInfo.h"

#include "FileName.h"

#include <QCoreApplication>

#include <cerrno>

namespace {

// "p", "pt" and "dde" are compared with regard to case; these words without.
const char* const kRegisterWords[] = {"Register", "Regserver", "RegisterPerUser", "RegserverPerUser"};
const char* const kUnregisterWords[] = {
    "Unregister", "Unregserver", "UnregisterPerUser", "UnregserverPerUser"};

bool IsWord(const QString& strParam, const char* word)
{
    return strParam.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

template <size_t N> bool IsOneOf(const QString& strParam, const char* const (&words)[N])
{
    for (const char* word : words) {
        if (IsWord(strParam, word))
            return true;
    }
    return false;
}

bool IsPerUser(const QString& strParam)
{
    return strParam.endsWith(QLatin1String("PerUser"), Qt::CaseInsensitive);
}

} // namespace

// Must accept the same words as ParseParamFlag. A word known only here would be taken as a switch
// and do nothing; one known only there would count as unknown, or as a file name after '/'.
bool AfxIsCommandLineSwitch(const QString& strWord)
{
    return strWord == QLatin1String("p") || strWord == QLatin1String("pt") ||
        strWord == QLatin1String("dde") || IsOneOf(strWord, kRegisterWords) ||
        IsOneOf(strWord, kUnregisterWords) || IsWord(strWord, "Embedding") || IsWord(strWord, "Automation");
}

void AfxParseCommandLine(const QStringList& arguments, CCommandLineInfo& rCmdInfo)
{
    // The arguments that ParseParam sees, "--" left out, so that the last of them is known.
    struct Param {
        QString strParam;
        bool bFlag;
    };
    QList<Param> params;
    bool bSwitches = true;
    for (const QString& argument : arguments) {
        if (bSwitches && argument == QLatin1String("--")) {
            bSwitches = false;
            continue;
        }
        // The size test keeps a lone "-" or "/" a plain argument.
        const bool bMaybeSwitch = bSwitches && argument.size() > 1 &&
            (argument.front() == QLatin1Char('/') || argument.front() == QLatin1Char('-'));
        // Case counts for the short words: "-p" passes here, while "-P" is listed as unknown and
        // "/P" becomes a file name.
        if (bMaybeSwitch && AfxIsCommandLineSwitch(argument.mid(1))) {
            params.append({argument.mid(1), true});
        } else if (bMaybeSwitch && argument.front() == QLatin1Char('-')) {
            rCmdInfo.m_unknownSwitches.append(argument);
            // An ignored switch is still handed on, so in "a.tcs -x" the flag for the last
            // argument arrives with "x" and the file is still opened.
            params.append({argument.mid(1), true});
        } else {
            params.append({argument, false});
        }
    }
    // With no arguments ParseParam is never called and the command stays FileNew.
    for (qsizetype i = 0; i < params.size(); ++i)
        rCmdInfo.ParseParam(params[i].strParam, params[i].bFlag, i + 1 == params.size());
}

QString AfxCommandLineNotes(const CCommandLineInfo& cmdInfo)
{
    const QString program = QString::fromLocal8Bit(program_invocation_short_name);
    QString notes;
    for (const QString& argument : cmdInfo.m_unknownSwitches) {
        // The two-argument arg() fills both places in one pass, so a "%1" inside a file name is
        // not replaced in turn.
        notes += QCoreApplication::translate("CCommandLineInfo",
            "%1: unknown switch %2 ignored (put -- before a file name that begins with '-')\n")
                     .arg(program, DisplayFileName(argument));
    }
    for (const QString& argument : cmdInfo.m_extraArguments) {
        notes +=
            QCoreApplication::translate("CCommandLineInfo", "%1: only the first file is opened, not %2\n")
                .arg(program, DisplayFileName(argument));
    }
    return notes;
}

void CCommandLineInfo::ParseParam(const QString& strParam, bool bFlag, bool bLast)
{
    if (bFlag)
        ParseParamFlag(strParam);
    else
        ParseParamNotFlag(strParam);
    ParseLast(bLast);
}

void CCommandLineInfo::ParseParamFlag(const QString& strParam)
{
    if (strParam == QLatin1String("pt")) {
        m_nShellCommand = FilePrintTo;
    } else if (strParam == QLatin1String("p")) {
        m_nShellCommand = FilePrint;
    } else if (strParam == QLatin1String("dde")) {
        m_nShellCommand = FileDDE;
    } else if (IsOneOf(strParam, kRegisterWords)) {
        m_nShellCommand = AppRegister;
        // Set anew by each register or unregister switch, so the last one wins: "-RegisterPerUser
        // -Unregister" ends as AppUnregister with the flag false.
        m_bRegisterPerUser = IsPerUser(strParam);
    } else if (IsOneOf(strParam, kUnregisterWords)) {
        m_nShellCommand = AppUnregister;
        m_bRegisterPerUser = IsPerUser(strParam);
    } else if (IsWord(strParam, "Embedding")) {
        m_bRunEmbedded = true;
    } else if (IsWord(strParam, "Automation")) {
        m_bRunAutomated = true;
    }
}

void CCommandLineInfo::ParseParamNotFlag(const QString& strParam)
{
    // Plain words fill the first field still empty. "-pt a.tcs lp" gives the file a.tcs and the
    // printer lp, but in "a.tcs lp -pt" the command is still FileNew when lp arrives, so lp goes
    // to the extra arguments.
    if (m_strFileName.isEmpty())
        m_strFileName = strParam;
    else if (m_nShellCommand == FilePrintTo && m_strPrinterName.isEmpty())
        m_strPrinterName = strParam;
    else if (m_nShellCommand == FilePrintTo && m_strDriverName.isEmpty())
        m_strDriverName = strParam;
    else if (m_nShellCommand == FilePrintTo && m_strPortName.isEmpty())
        m_strPortName = strParam;
    else
        m_extraArguments.append(strParam);
}

void CCommandLineInfo::ParseLast(bool bLast)
{
    // Waits for the last argument because a later switch may still choose another command: "a.tcs
    // -p" must end as FilePrint, not FileOpen.
    if (bLast && m_nShellCommand == FileNew && !m_strFileName.isEmpty())
        m_nShellCommand = FileOpen;
}
