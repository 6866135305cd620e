#pragma once
// The title of a page: the window's caption shows it, the drawing prints it, and tcstool's
// reports name the page by it.

#include "PageReader.h"

#include <QString>

#include <cstdint>

/// "file--Page n": the title of a page, from the file title and the page number.
QString PageTitle(const QString& fileTitle, int32_t nPage);
/// The title of the page held.
QString PageTitle(const CPageReader& page);
/// "file--Shown page n": the title of a page made of the samples shown when only some are
/// (View > Show), from the file title and the number of the shown page.
QString ShownPageTitle(const QString& fileTitle, int32_t nShownPage);
/// The same title in English, as reports for scripts keep it.
QString EnglishPageTitle(const CPageReader& page);
