#pragma once
// The places the user left the last files at (page and zoom), kept in the program's settings
// (section "Places": File1, Place1, ... as the newest first), so that a file opened again
// comes back where it was left while it is unchanged on the disk. /Unregister removes them
// with every other setting.

#include "FilePlaces.h"

#include <QString>

#include <cstdint>
#include <optional>

class CPlaceMemory {
public:
    /// The file is being left at this page and zoom; its version is asked of the disk now. A
    /// file no longer there is not kept.
    void Leave(const QString& strPathName, int32_t nPage, int nZoomPercent);
    /// The place the file was left at, while the file on the disk is still of that version.
    std::optional<CFilePlace> Recall(const QString& strPathName);

private:
    /// Reads the places from the settings, once.
    void Load();
    void Store() const;

    bool m_bLoaded = false;
    CFilePlaces m_places;
};
