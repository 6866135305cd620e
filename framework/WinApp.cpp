/*
 * Runs the program from start to end around one CWinApp object, which must exist before AfxWinMain
 * is called, since the constructor is what sets g_pApp. AfxWinMain creates the Qt application,
 * hands over the arguments and calls InitInstance, then Run, which ends in ExitInstance; a false
 * InitInstance goes to ExitInstance directly. While Run's event loop turns, user events ask for
 * idle passes that update the command states. Settings go through m_pProfile, which exists only
 * after SetRegistryKey: until then reads give the default or an empty path, and writes do nothing.
 */
#include "WinApp.h"

#include "CommandIds.h"
#include "DocTemplate.h"
#include "Document.h"
#include "FileName.h"
#include "Handler.h"
#include "MessageBox.h"
#include "Profile.h"
#include "RecentFileList.h"
#include "Translation.h"

#include <QApplication>
#include <QEvent>
#include <QFileInfo>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QScreen>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

CWinApp* g_pApp = nullptr;

const QString kRecentFileSection = QStringLiteral("Recent File List");
const QString kRecentFileEntry = QStringLiteral("File%1");
const QString kSettingsSection = QStringLiteral("Settings");
const QString kPreviewPagesEntry = QStringLiteral("PreviewPages");

/// Asks for an idle update after the user did something or a window came up.
class CIdleTrigger : public QObject {
public:
    explicit CIdleTrigger(CWinApp* pApp) : m_pApp(pApp) { }

protected:
    // Installed on the application object, so it sees the events of every widget. Returning false
    // lets each event go on to its receiver; the filter only takes note of it.
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::MouseButtonRelease:
        case QEvent::WindowActivate:
        case QEvent::Show:
            m_pApp->RequestIdle();
            break;
        default:
            break;
        }
        return false;
    }

private:
    CWinApp* m_pApp;
};

} // namespace

const CWinApp::MessageMap::Entry CWinApp::kMessageMap[] = {
    MessageMap::OnCommand(ID_APP_EXIT, &CWinApp::OnAppExit),
    MessageMap::OnUpdateCommandUI(ID_FILE_MRU_FILE1, &CWinApp::OnUpdateRecentFileMenu),
    MessageMap::OnCommandRange(ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE16, &CWinApp::OnOpenRecentFile),
};

// An empty name falls back to the title in the resources. If that is empty too, AfxWinMain fills
// in the name later.
CWinApp::CWinApp(const CResourceTable& resources, const QString& strAppName)
    : m_resources(resources),
      m_pszAppName(strAppName.isEmpty() ? resources.LoadString(AFX_IDS_APP_TITLE) : strAppName),
      m_pIdleContext(std::make_unique<QObject>())
{
    g_pApp = this;
}

CWinApp::~CWinApp()
{
    // The window goes before the template, and both go while g_pApp still points here, so code run
    // by their destruction can still use AfxGetApp.
    delete m_pMainWnd.data();
    m_pDocTemplate.reset();
    if (g_pApp == this)
        g_pApp = nullptr;
}

CWinApp* AfxGetApp() { return g_pApp; }

CFrameWnd* AfxGetMainWnd() { return g_pApp ? g_pApp->m_pMainWnd.data() : nullptr; }

QString AfxGetAppName()
{
    if (g_pApp && !g_pApp->m_pszAppName.isEmpty())
        return g_pApp->m_pszAppName;
    return QCoreApplication::applicationName();
}

bool AfxOleInit()
{
    // The cast also fails for a null instance or a plain QCoreApplication, so this is true only
    // with a GUI application and a screen.
    return qobject_cast<QApplication*>(QCoreApplication::instance()) && QGuiApplication::primaryScreen();
}

bool CWinApp::InitInstance() { return true; }

int CWinApp::ExitInstance()
{
    // Saving after an unregister would put back settings that Unregister has just deleted. This
    // relies on ProcessShellCommand having stored the command in m_cmdInfo.
    if (m_cmdInfo.m_nShellCommand != CCommandLineInfo::AppRegister &&
        m_cmdInfo.m_nShellCommand != CCommandLineInfo::AppUnregister)
        SaveStdProfileSettings();
    return m_nExitCode;
}

int CWinApp::Run()
{
    if (m_pMainWnd) {
        // The loop ends when the window is destroyed, not when it is hidden, because AfxWinMain
        // turns off Qt's quitting on the last window closed.
        QObject::connect(m_pMainWnd.data(), &QObject::destroyed, qApp, &QCoreApplication::quit);
        CIdleTrigger trigger(this);
        qApp->installEventFilter(&trigger);
        // Brings the command states up to date as soon as the loop starts, without waiting for a
        // first event.
        RequestIdle();
        QApplication::exec();
        qApp->removeEventFilter(&trigger);
    }
    return ExitInstance();
}

void CWinApp::OnIdle()
{
    if (m_pMainWnd)
        m_pMainWnd->OnIdleUpdateCmdUI();
}

void CWinApp::RequestIdle()
{
    // Requests made before the loop gets round to the timer share one pass: a mouse release that
    // also shows and activates a window leads to a single OnIdle.
    if (m_bIdlePending)
        return;
    m_bIdlePending = true;
    // The context object belongs to this application object, so a timer still waiting when it is
    // destroyed is dropped and never uses the captured pointer.
    QTimer::singleShot(0, m_pIdleContext.get(), [this] {
        // Cleared before OnIdle, so that a request made during the update queues another pass
        // instead of being lost.
        m_bIdlePending = false;
        OnIdle();
    });
}

void CWinApp::SetRegistryKey(const QString& strRegistryKey)
{
    // Call this before LoadStdProfileSettings, which reads the stored files only if the profile
    // exists by then. The profile is created with the application name as it is at this moment.
    m_pszRegistryKey = strRegistryKey;
    m_pProfile = std::make_unique<CProfile>(strRegistryKey, m_pszAppName);
}

void CWinApp::LoadStdProfileSettings(int nMaxMRU)
{
    // With a maximum of 0 or less there is no list: the menu entry is disabled, and adding or
    // opening a recent file does nothing.
    if (nMaxMRU > 0) {
        m_pRecentFileList = std::make_unique<CRecentFileList>(kRecentFileSection, kRecentFileEntry, nMaxMRU);
        if (m_pProfile)
            m_pRecentFileList->ReadList(*m_pProfile);
    }
    m_nNumPreviewPages = GetProfileInt(kSettingsSection, kPreviewPagesEntry, 0);
}

void CWinApp::SaveStdProfileSettings()
{
    if (!m_pProfile)
        return;
    if (m_pRecentFileList)
        m_pRecentFileList->WriteList(*m_pProfile);
    if (m_nNumPreviewPages != 0)
        WriteProfileInt(kSettingsSection, kPreviewPagesEntry, m_nNumPreviewPages);
    m_pProfile->Flush();
}

int CWinApp::GetProfileInt(const QString& strSection, const QString& strEntry, int nDefault) const
{
    return m_pProfile ? m_pProfile->GetInt(strSection, strEntry, nDefault) : nDefault;
}

QString CWinApp::GetProfileString(
    const QString& strSection, const QString& strEntry, const QString& strDefault) const
{
    return m_pProfile ? m_pProfile->GetString(strSection, strEntry, strDefault) : strDefault;
}

void CWinApp::WriteProfileInt(const QString& strSection, const QString& strEntry, int nValue)
{
    if (m_pProfile)
        m_pProfile->WriteInt(strSection, strEntry, nValue);
}

void CWinApp::WriteProfileString(const QString& strSection, const QString& strEntry, const QString& strValue)
{
    if (m_pProfile)
        m_pProfile->WriteString(strSection, strEntry, strValue);
}

QString CWinApp::GetProfilePathName(const QString& strSection, const QString& strEntry) const
{
    return m_pProfile ? m_pProfile->GetPathName(strSection, strEntry) : QString();
}

void CWinApp::WriteProfilePathName(
    const QString& strSection, const QString& strEntry, const QString& strPathName)
{
    if (m_pProfile)
        m_pProfile->WritePathName(strSection, strEntry, strPathName);
}

// Without a profile there is nothing to delete, which counts as success and leaves pError
// untouched.
bool CWinApp::Unregister(QString* pError) { return !m_pProfile || m_pProfile->DeleteAll(pError); }

QString CWinApp::GetProfileFileName() const { return m_pProfile ? m_pProfile->FileName() : QString(); }

void CWinApp::AddDocTemplate(std::unique_ptr<CSingleDocTemplate> pTemplate)
{
    // Only one template is held; adding another destroys the one before it.
    m_pDocTemplate = std::move(pTemplate);
}

CDocument* CWinApp::OpenDocumentFile(const QString& strFileName)
{
    return m_pDocTemplate ? m_pDocTemplate->OpenDocumentFile(strFileName) : nullptr;
}

void CWinApp::AddToRecentFileList(const QString& strPathName)
{
    if (m_pRecentFileList)
        m_pRecentFileList->Add(strPathName);
}

void CWinApp::ParseCommandLine(CCommandLineInfo& rCmdInfo) const
{
    AfxParseCommandLine(m_arguments, rCmdInfo);
}

bool CWinApp::ProcessShellCommand(CCommandLineInfo& rCmdInfo)
{
    // Kept for later steps: DoPreparePrinting takes the printer's name from it, and ExitInstance
    // looks at the command again. The return value is true when start-up should go on and false
    // when the program should end; m_nExitCode then tells a failure, 1, from a finished job.
    m_cmdInfo = rCmdInfo;
    const auto failed = [this] {
        m_nExitCode = 1;
        return false;
    };
    const QString notes = AfxCommandLineNotes(rCmdInfo);
    if (!notes.isEmpty()) {
        std::fputs(notes.toLocal8Bit().constData(), stderr);
        std::fflush(stderr);
    }
    switch (rCmdInfo.m_nShellCommand) {
    case CCommandLineInfo::FileNew:
        // The map above has no entry for ID_FILE_NEW, so OnFileNew is called when the dispatch
        // finds no handler. Whether it worked is judged by the main window being there.
        if (!OnCmdMsg(ID_FILE_NEW, CmdMsg::Command, nullptr))
            OnFileNew();
        return m_pMainWnd ? true : failed();
    case CCommandLineInfo::FileOpen:
        return OpenDocumentFile(rCmdInfo.m_strFileName) ? true : failed();
    case CCommandLineInfo::FilePrint:
    case CCommandLineInfo::FilePrintTo: {
        // Set before the document is opened, so that whatever the open runs already finds the
        // hidden state and the printing flag.
        m_nCmdShow = SW_HIDE;
        m_bPrintingFromCommandLine = true;
        // Clears the flag on each way out of this case: the early failure, the normal end and an
        // exception.
        const struct Reset {
            bool& flag;
            ~Reset() { flag = false; }
        } reset{m_bPrintingFromCommandLine};
        if (!OpenDocumentFile(rCmdInfo.m_strFileName) || !m_pMainWnd)
            return failed();
        // OnFilePrint sets this only after PrintPages has succeeded, so clearing it first makes it
        // tell the outcome of this one job.
        m_bPrintedDirect = false;
        m_pMainWnd->OnCommand(ID_FILE_PRINT_DIRECT);
        // The program ends once the page is printed; a job that never went out (no printer,
        // no such printer, a job that could not start) is a failure, reported already.
        if (!m_bPrintedDirect)
            m_nExitCode = 1;
        return false;
    }
    case CCommandLineInfo::FileDDE:
        m_nCmdShow = SW_HIDE;
        return true;
    case CCommandLineInfo::AppRegister:
        // Nothing is registered with the system; the program ends at once.
        return false;
    case CCommandLineInfo::AppUnregister: {
        QString error;
        const bool bRemoved = Unregister(&error);
        // An embedded run shows no message; its caller learns of a failure from the exit code
        // alone.
        if (!rCmdInfo.m_bRunEmbedded) {
            if (bRemoved)
                AfxMessageBox(AFX_IDP_UNREG_DONE);
            else
                AfxMessageBox(AfxLoadString(AFX_IDP_UNREG_FAILURE).arg(error));
        }
        if (!bRemoved)
            m_nExitCode = 1;
        return false;
    }
    case CCommandLineInfo::FileNothing:
        return true;
    }
    return true;
}

void CWinApp::OnFileNew()
{
    if (m_pDocTemplate)
        m_pDocTemplate->OpenDocumentFile({});
}

// Created on first use and owned here. Page setup, printing and preview all share this one
// printer, so a page size chosen in one holds for the others.
QPrinter* CWinApp::GetPrinter()
{
    // Printer dots, so that one layout unit is one dot of the device.
    if (!m_pPrinter)
        m_pPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return m_pPrinter.get();
}

void CWinApp::OnFilePrintSetup()
{
    QPageSetupDialog dialog(GetPrinter(), AfxGetMainWnd());
    dialog.exec();
}

void CWinApp::OnAppExit()
{
    if (m_pMainWnd)
        m_pMainWnd->close();
}

void CWinApp::OnUpdateRecentFileMenu(CCmdUI* pCmdUI)
{
    if (m_pRecentFileList)
        m_pRecentFileList->UpdateMenu(pCmdUI);
    else
        pCmdUI->Enable(false);
}

void CWinApp::OnOpenRecentFile(unsigned nID)
{
    if (!m_pRecentFileList)
        return;
    // The IDs follow one another, so ID_FILE_MRU_FILE1 + 2 gives index 2, the third file.
    const int index = static_cast<int>(nID - ID_FILE_MRU_FILE1);
    // Held as a copy, because opening the file can reorder the list, and the index would then name
    // another file.
    const QString path = (*m_pRecentFileList)[index];
    if (path.isEmpty())
        return;
    // By its path: an open that got far enough has moved the file to the top already.
    if (!OpenDocumentFile(path))
        m_pRecentFileList->Remove(path);
}

bool CWinApp::OnCmdMsg(unsigned nID, CmdMsg kind, CCmdUI* pCmdUI)
{
    return MessageMap::Dispatch(kMessageMap, this, nID, kind, pCmdUI);
}

int AfxWinMain(int argc, char** argv)
{
    // Qt takes its own options (-platform, -style, -reverse, ...) out of the arguments it is
    // given. It is given none from "--" on: that ends the switches, Qt's too.
    int nSwitchesEnd = argc > 0 ? 1 : 0;
    // For "prog -style fusion -- -a.txt" this stops at 3: Qt sees the first three arguments, and
    // "--" and "-a.txt" stay out of its reach.
    while (nSwitchesEnd < argc && std::strcmp(argv[nSwitchesEnd], "--") != 0)
        ++nSwitchesEnd;
    // QApplication keeps a reference to the count and uses the array for as long as it lives, so
    // both are declared before it and must not be changed by hand afterwards.
    int qtArgc = nSwitchesEnd;
    std::vector<char*> qtArgv(argv, argv + nSwitchesEnd);
    qtArgv.push_back(nullptr);
    QApplication application(qtArgc, qtArgv.data());
    // The user's language, for every text from the first window on: the program's own and Qt's.
    const CTranslation translation;
    // The program ends when its main window is gone, not when the last window closes: a
    // message box closed while the main window is hidden must not end it.
    QApplication::setQuitOnLastWindowClosed(false);
    CWinApp* pApp = AfxGetApp();
    if (!pApp)
        return 1;
    // The path of the executable is known only once the Qt application exists, so the constructor
    // could not do this.
    if (pApp->m_pszAppName.isEmpty())
        pApp->m_pszAppName = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    QCoreApplication::setApplicationName(pApp->m_pszAppName);
    // The arguments as the system gave them: QCoreApplication::arguments() would turn bytes
    // that are not UTF-8 into U+FFFD, and so name another file, or none.
    pApp->m_arguments.clear();
    // Qt has lowered qtArgc by the options it took, so this copies what is left, without the
    // program name. In the example above nothing is left here, and the next loop adds "--" and
    // "-a.txt", keeping the "--" for ParseCommandLine.
    for (int k = 1; k < qtArgc; ++k)
        pApp->m_arguments.append(DecodeFileName(qtArgv[static_cast<size_t>(k)]));
    for (int k = nSwitchesEnd; k < argc; ++k)
        pApp->m_arguments.append(DecodeFileName(argv[k]));

    int status = 1; // when an exception ends start-up
    AfxCallHandler([&] {
        // False need not mean failure, as the job may simply be done. ExitInstance still runs, and
        // its m_nExitCode becomes the status.
        if (!pApp->InitInstance()) {
            delete pApp->m_pMainWnd.data();
            status = pApp->ExitInstance();
            return;
        }
        status = pApp->Run();
    });
    // Windows must go while the Qt application still exists.
    delete pApp->m_pMainWnd.data();
    return status;
}
