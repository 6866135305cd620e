#pragma once
// Reload (F5) and a file that changes on the disk. Both read the file again through the one
// set of open steps, so nothing of the file as it was stays next to the file as it is; the
// page shown before is shown again when the file still has it (else its last page), and a
// file that is now damaged is reported as any file opened is. The file is watched while it is
// open; a change is acted on once it has settled, and until then nothing is read ahead.

#include "CmdTarget.h"
#include "FileWatch.h"

#include <QString>

#include <cstdint>

class CViewHost;
class CPageNavigator;

class CFileReload : public CCmdTarget {
    // Its message map (CmdTarget.h): the commands it handles.
    using MessageMap = CMessageMap<CFileReload>;
    static const MessageMap::Entry kMessageMap[];

public:
    CFileReload(CViewHost& view, CPageNavigator& navigator) : m_view(view), m_navigator(navigator) { }

    /// The view holds another file now (or none): that one is watched.
    void OnFileChanged();

    void OnReload();
    void OnUpdateReload(CCmdUI* pCmdUI);

    bool OnCmdMsg(unsigned nID, CmdMsg kind, CCmdUI* pCmdUI) override;

    /// What tells one state of a file on the disk from another.
    struct Stamp {
        bool bExists = false;
        uint64_t nDevice = 0;
        uint64_t nInode = 0;
        int64_t nSize = 0;
        int64_t nModified = 0; ///< nanoseconds
        bool operator==(const Stamp&) const = default;
    };
    static Stamp StampOf(const QString& path);

private:
    /// Reads the file again and goes back to the page shown, and says so in the status bar.
    /// When the file cannot be opened now (gone, a folder or a pipe in its place) the page
    /// shown stays, the file is still watched and F5 still tries it: the cause is told in a
    /// box when the user asked (bUserAsked), else in the status bar. False then.
    bool Reload(bool bUserAsked);
    void OnChangeSeen();
    void OnChangeSettled();

    CViewHost& m_view;
    CPageNavigator& m_navigator;
    QString m_strPath; // of the file open, as it was opened; kept while it cannot be read
    bool m_bReloading = false; // the view's file changes under Reload
    Stamp m_stamp; // of that file when it was opened
    CFileWatch m_watch;
};
