#pragma once
// Qt's file dialog keeps its folder, history, sidebar and column widths in QtProject.conf, a
// settings file that every Qt program of the user shares, and writes it each time a dialog
// object is destroyed; Qt offers no way to turn that off. This program writes no settings but
// its own, and removes only its own, so a dialog is destroyed while that file is pointed
// nowhere. What the dialog read there when it was made stays in use.

#include <QString>

/// While it lives, the settings that Qt keeps for itself in the user's QtProject.conf are
/// neither read nor written: they are looked for under a path that is never a folder.
class CQtSharedSettingsOff {
public:
    CQtSharedSettingsOff();
    ~CQtSharedSettingsOff();
    CQtSharedSettingsOff(const CQtSharedSettingsOff&) = delete;
    CQtSharedSettingsOff& operator=(const CQtSharedSettingsOff&) = delete;

private:
    QString m_strUserFolder; ///< where the user's settings files were looked for before
};
