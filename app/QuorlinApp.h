#pragma once
// The Quorlin application: start-up, the About command, and the opening of files named on the
// command line or chosen from the recent-file list.

#include "WinApp.h"

class CQuorlinApp : public CWinApp {
    // Its message map (CmdTarget.h): the commands it handles.
    using MessageMap = CMessageMap<CQuorlinApp>;
    static const MessageMap::Entry kMessageMap[];

public:
    CQuorlinApp();

    bool InitInstance() override;
    /// Opens the file through the template, then shows it: the view's open steps read it, as
    /// the Open command does. Null when either cannot open it (reported already).
    CDocument* OpenDocumentFile(const QString& strFileName) override;

    void OnAppAbout();
    /// Help > Keyboard Shortcuts: the table of every key.
    void OnHelpShortcuts();

    bool OnCmdMsg(unsigned nID, CmdMsg kind, CCmdUI* pCmdUI) override;

    /// Where the settings are kept: the company part of their name.
    static constexpr const char* kRegistryKey = "Local AppWizard-Generated Applications";
    static constexpr int kRecentFiles = 4;
};
