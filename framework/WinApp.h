#pragma once
// The application: start-up and end, the settings, the recent-file list, the document
// template, the command line and the message loop. Exactly one CWinApp exists at a time;
// AfxGetApp returns it.

#include "CmdTarget.h"
#include "CommandLineInfo.h"
#include "FrameWnd.h"
#include "Resources.h"

#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>

class CDocument;
class CProfile;
class CRecentFileList;
class CSingleDocTemplate;
class QObject;
class QPrinter;

class CWinApp : public CCmdTarget {
    // Its message map (CmdTarget.h): the commands it handles.
    using MessageMap = CMessageMap<CWinApp>;
    static const MessageMap::Entry kMessageMap[];

public:
    /// strAppName empty: the name is string AFX_IDS_APP_TITLE, or else the program's file name.
    explicit CWinApp(const CResourceTable& resources, const QString& strAppName = {});
    ~CWinApp() override;
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;

    /// Starts the program. False ends it at once, with ExitInstance's result.
    virtual bool InitInstance();
    /// Ends the program: writes the settings unless the command line asked to register or
    /// unregister. Returns the exit status.
    virtual int ExitInstance();
    /// Runs the message loop until the main window is gone; returns ExitInstance's result.
    virtual int Run();
    /// Brings the main window's commands and indicators up to date.
    virtual void OnIdle();
    /// Has OnIdle run once the events waiting now have been handled.
    void RequestIdle();

    // Settings.
    /// Keeps the settings under this company's name and the application's name.
    void SetRegistryKey(const QString& strRegistryKey);
    /// Reads the recent-file list (nMaxMRU files) and the preview page count.
    void LoadStdProfileSettings(int nMaxMRU = 4);
    void SaveStdProfileSettings();
    int GetProfileInt(const QString& strSection, const QString& strEntry, int nDefault) const;
    QString GetProfileString(
        const QString& strSection, const QString& strEntry, const QString& strDefault = {}) const;
    void WriteProfileInt(const QString& strSection, const QString& strEntry, int nValue);
    void WriteProfileString(const QString& strSection, const QString& strEntry, const QString& strValue);
    /// A file's name, its bytes kept (CProfile::GetPathName); an empty name removes the entry.
    QString GetProfilePathName(const QString& strSection, const QString& strEntry) const;
    void WriteProfilePathName(const QString& strSection, const QString& strEntry, const QString& strPathName);
    /// Removes all of the program's settings. False with the reason in *pError when it cannot.
    bool Unregister(QString* pError);
    QString GetProfileFileName() const;

    // Documents.
    void AddDocTemplate(std::unique_ptr<CSingleDocTemplate> pTemplate);
    CSingleDocTemplate* GetDocTemplate() const { return m_pDocTemplate.get(); }
    /// Opens the file through the template. Null when it could not (reported already).
    virtual CDocument* OpenDocumentFile(const QString& strFileName);
    virtual void AddToRecentFileList(const QString& strPathName);

    /// The printer that print jobs and previews use: the system's default printer at first
    /// (a PDF file, still to be named, when none is installed), then as the Print and Print
    /// Setup dialogs leave it. Made when first asked for.
    QPrinter* GetPrinter();

    // The command line.
    void ParseCommandLine(CCommandLineInfo& rCmdInfo) const;
    /// Carries out what the command line asks, after writing to standard error what it leaves
    /// out (AfxCommandLineNotes). False when start-up must stop here: after a print job, a
    /// registration command, or a failure (with m_nExitCode set; a print job that printed
    /// nothing is one).
    bool ProcessShellCommand(CCommandLineInfo& rCmdInfo);

    // Command handlers.
    void OnFileNew();
    void OnFilePrintSetup();
    void OnAppExit();
    void OnUpdateRecentFileMenu(CCmdUI* pCmdUI);
    void OnOpenRecentFile(unsigned nID);

    bool OnCmdMsg(unsigned nID, CmdMsg kind, CCmdUI* pCmdUI) override;

    const CResourceTable& m_resources;
    QString m_pszAppName;
    QString m_pszRegistryKey;
    QPointer<CFrameWnd> m_pMainWnd;
    int m_nCmdShow = SW_SHOW;
    QStringList m_arguments; ///< the command line without the program's name
    std::unique_ptr<CRecentFileList> m_pRecentFileList;
    int m_nNumPreviewPages = 0;
    CCommandLineInfo m_cmdInfo; ///< what ProcessShellCommand carried out
    bool m_bPrintedDirect = false; ///< the print job of /p or /pt went out to the printer
    /// While /p or /pt runs: no window is shown and nobody may be there to close a box, so
    /// messages go to standard error (AfxMessageBox).
    bool m_bPrintingFromCommandLine = false;
    int m_nExitCode = 0;

private:
    std::unique_ptr<CProfile> m_pProfile;
    std::unique_ptr<CSingleDocTemplate> m_pDocTemplate;
    std::unique_ptr<QPrinter> m_pPrinter;
    std::unique_ptr<QObject> m_pIdleContext;
    bool m_bIdlePending = false;
};

CWinApp* AfxGetApp();
CFrameWnd* AfxGetMainWnd();
/// The application's name, the caption of every message box.
QString AfxGetAppName();

/// Initialises the platform services that the program relies on: a GUI application with a
/// screen. False when they are missing.
bool AfxOleInit();

/// The program's entry: makes the Qt application, then runs the one CWinApp through
/// InitInstance, the message loop and ExitInstance. Returns the exit status.
int AfxWinMain(int argc, char** argv);
