/*
 * Looks up strings and icons by ID and translates the application's texts. An ID in the
 * application's table wins over the framework's string with the same ID, which is also the
 * fallback when no application object exists.
 */
#include "Resources.h"

#include "WinApp.h"

#include <QCoreApplication>

QString CResourceTable::LoadString(unsigned nID) const
{
    if (const auto found = strings.find(nID); found != strings.end())
        return Translated(found->second);
    return AfxFrameworkString(nID);
}

QString CResourceTable::Translated(const QString& strText) const
{
    if (!pszContext || strText.isEmpty())
        return strText;
    return QCoreApplication::translate(pszContext, strText.toUtf8().constData());
}

QIcon CResourceTable::LoadIcon(unsigned nID) const
{
    QIcon icon;
    if (const auto found = icons.find(nID); found != icons.end()) {
        for (const QString& image : found->second)
            icon.addFile(image);
    }
    return icon;
}

QString AfxLoadString(unsigned nID)
{
    if (const CWinApp* pApp = AfxGetApp())
        return pApp->m_resources.LoadString(nID);
    return AfxFrameworkString(nID);
}

// The string "Open a file\nOpen" gives the prompt "Open a file" and the short name "Open"; without
// a line break the short name is empty.
QString AfxCommandPrompt(unsigned nID) { return AfxLoadString(nID).section(QLatin1Char('\n'), 0, 0); }

QString AfxCommandShortName(unsigned nID) { return AfxLoadString(nID).section(QLatin1Char('\n'), 1, 1); }
