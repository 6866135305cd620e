#include "PageTitle.h"

#include "Translation.h"

namespace {
const char kPageTitle[] = QT_TRANSLATE_NOOP("PageLayout", "%1--Page %2");
}

QString PageTitle(const QString& fileTitle, int32_t nPage)
{
    // Both filled in one pass, so a '%' in the file title is never taken for a placeholder.
    return Translate("PageLayout", kPageTitle).arg(fileTitle, QString::number(nPage));
}

QString ShownPageTitle(const QString& fileTitle, int32_t nShownPage)
{
    return Translate("PageLayout", "%1--Shown page %2").arg(fileTitle, QString::number(nShownPage));
}

QString PageTitle(const CPageReader& page) { return PageTitle(page.m_strFileName, page.m_nPage); }

QString EnglishPageTitle(const CPageReader& page)
{
    return QString::fromLatin1(kPageTitle).arg(page.m_strFileName, QString::number(page.m_nPage));
}
