/*
 * Remembers where files were left, through a list held in memory and written to the settings.
 * Leave and Recall first ask the disk for the file's version, then load the list if that has not
 * been done; Leave also writes it back at once.
 */
#include "PlaceMemory.h"

#include "WinApp.h"

namespace {

const QString kSection = QStringLiteral("Places");
const QString kFileEntry = QStringLiteral("File%1");
const QString kPlaceEntry = QStringLiteral("Place%1");

} // namespace

void CPlaceMemory::Load()
{
    if (m_bLoaded)
        return;
    // Set before the application is looked for, so loading is tried once even when there is none.
    m_bLoaded = true;
    const CWinApp* pApp = AfxGetApp();
    if (!pApp)
        return;
    // Oldest first, so that each is remembered as newer than those after it.
    for (int k = CFilePlaces::kMaxFiles; k >= 1; --k) {
        const std::optional<CFilePlace> place =
            CFilePlaces::FromText(pApp->GetProfilePathName(kSection, kFileEntry.arg(k)),
                pApp->GetProfileString(kSection, kPlaceEntry.arg(k)));
        if (place)
            m_places.Remember(*place);
    }
}

void CPlaceMemory::Store() const
{
    CWinApp* pApp = AfxGetApp();
    if (!pApp)
        return;
    const std::vector<CFilePlace>& places = m_places.Places();
    // Every entry is written, used or not. With 3 places kept, those from the fourth on become
    // empty, so nothing old comes back at the next load.
    for (int k = 1; k <= CFilePlaces::kMaxFiles; ++k) {
        const size_t i = static_cast<size_t>(k - 1);
        const bool bKept = i < places.size();
        pApp->WriteProfilePathName(kSection, kFileEntry.arg(k), bKept ? places[i].strPathName : QString());
        pApp->WriteProfileString(
            kSection, kPlaceEntry.arg(k), bKept ? CFilePlaces::NumbersText(places[i]) : QString());
    }
}

void CPlaceMemory::Leave(const QString& strPathName, int32_t nPage, int nZoomPercent)
{
    const std::optional<CFileVersion> version = FileVersionOf(strPathName);
    if (!version || nPage < 1)
        return;
    // Must come before Remember: otherwise Store would replace the saved list with this one place.
    Load();
    m_places.Remember(CFilePlace{strPathName, *version, nPage, nZoomPercent});
    Store();
}

std::optional<CFilePlace> CPlaceMemory::Recall(const QString& strPathName)
{
    const std::optional<CFileVersion> version = FileVersionOf(strPathName);
    if (!version)
        return std::nullopt;
    Load();
    return m_places.Find(strPathName, *version);
}
