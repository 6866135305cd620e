/*
 * Turns the program's arguments into the fields of a CCommandLineInfo. AfxParseCommandLine decides
 * for each argument whether it is a switch and passes it to ParseParam, which sends switches to
 * ParseParamFlag and other words to ParseParamNotFlag, then lets ParseLast settle the command. The
 * result builds up in argument order, so a later command switch replaces an earlier one, and
 * printer details are taken only once "pt" has been seen.
 */
#include "platform/CommandLineInfo.h"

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

bool AfxIsCommandLineSwitch(const QString& strWord)
{
    // Keep this list in step with the branches of ParseParamFlag: a word accepted here but not
    // handled there would vanish, neither acted on nor taken as a file name.
    return strWord == QLatin1String("p") || strWord == QLatin1String("pt") ||
        strWord == QLatin1String("dde") || IsOneOf(strWord, kRegisterWords) ||
        IsOneOf(strWord, kUnregisterWords) || IsWord(strWord, "Embedding") || IsWord(strWord, "Automation");
}

void AfxParseCommandLine(const QStringList& arguments, CCommandLineInfo& rCmdInfo)
{
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        const bool bLast = i + 1 == arguments.size();
        // A lone "-" is too short to be a switch and goes on as a file name; so does "/PT",
        // because "pt" must match in case.
        const bool bSwitch = argument.size() > 1 &&
            (argument.front() == QLatin1Char('/') || argument.front() == QLatin1Char('-')) &&
            AfxIsCommandLineSwitch(argument.mid(1));
        rCmdInfo.ParseParam(bSwitch ? argument.mid(1) : argument, bSwitch, bLast);
    }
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
    // The first empty field takes the word: "/pt a.tcs Laser drv port" fills file, printer, driver
    // and port in that order. Without an earlier "pt", words after the file name are dropped.
    if (m_strFileName.isEmpty())
        m_strFileName = strParam;
    else if (m_nShellCommand == FilePrintTo && m_strPrinterName.isEmpty())
        m_strPrinterName = strParam;
    else if (m_nShellCommand == FilePrintTo && m_strDriverName.isEmpty())
        m_strDriverName = strParam;
    else if (m_nShellCommand == FilePrintTo && m_strPortName.isEmpty())
        m_strPortName = strParam;
}

void CCommandLineInfo::ParseLast(bool bLast)
{
    // Runs after the last argument is stored: "x.tcs" alone turns FileNew into FileOpen, while "/p
    // x.tcs" stays FilePrint.
    if (bLast && m_nShellCommand == FileNew && !m_strFileName.isEmpty())
        m_nShellCommand = FileOpen;
}
