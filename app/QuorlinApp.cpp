/*
 * Starts the program and answers its application-wide commands. Start-up registers the document
 * template before the command line is processed, since opening or creating a document needs it,
 * and the window is placed and shown only after that. Files are opened in two steps: the framework
 * makes the document, then its view reads the file.
 */
#include "QuorlinApp.h"

#include "AboutDlg.h"
#include "PredictionsOption.h"
#include "ShortcutsDlg.h"
#include "CommandIds.h"
#include "DocTemplate.h"
#include "MainFrame.h"
#include "MessageBox.h"
#include "QuorlinDoc.h"
#include "QuorlinResources.h"
#include "QuorlinView.h"
#include "Resource.h"
#include "Translation.h"
#include "WindowPlacement.h"

#include <QMainWindow>

#include <cstdio>

const CQuorlinApp::MessageMap::Entry CQuorlinApp::kMessageMap[] = {
    MessageMap::OnCommand(ID_APP_ABOUT, &CQuorlinApp::OnAppAbout),
    MessageMap::OnCommand(ID_HELP_SHORTCUTS, &CQuorlinApp::OnHelpShortcuts),
    MessageMap::OnCommand(ID_FILE_NEW, &CWinApp::OnFileNew),
    MessageMap::OnCommand(ID_FILE_PRINT_SETUP, &CWinApp::OnFilePrintSetup),
};

CQuorlinApp::CQuorlinApp() : CWinApp(QuorlinResources()) { }

bool CQuorlinApp::OnCmdMsg(unsigned nID, CmdMsg kind, CCmdUI* pCmdUI)
{
    // Commands not in this map, or not taken by it, fall through to the framework's application
    // class.
    return MessageMap::Dispatch(kMessageMap, this, nID, kind, pCmdUI) || CWinApp::OnCmdMsg(nID, kind, pCmdUI);
}

bool CQuorlinApp::InitInstance()
{
    CWinApp::InitInstance();
    if (!AfxOleInit()) {
        AfxMessageBox(IDP_OLE_INIT_FAILED);
        m_nExitCode = 1;
        return false;
    }
    SetRegistryKey(QString::fromLatin1(kRegistryKey));
    LoadStdProfileSettings(kRecentFiles);

    AddDocTemplate(CSingleDocTemplate::Create<CQuorlinDoc, CMainFrame, CQuorlinView>(IDR_MAINFRAME));

    bool bPredictionsMissing = false;
    const QString strPredictions = TakePredictionsOption(m_arguments, &bPredictionsMissing);
    // A missing file is only reported on stderr; start-up goes on without predictions.
    if (bPredictionsMissing)
        std::fputs(Translate("CQuorlinApp", "quorlin: --predictions needs a file, and is left out\n").toLocal8Bit().constData(),
            stderr);
    CCommandLineInfo cmdInfo;
    ParseCommandLine(cmdInfo);
    if (!ProcessShellCommand(cmdInfo))
        return false;
    // With /dde the shell would send its commands next; this program takes none, so there is
    // no window to wait for and nothing to do.
    if (!m_pMainWnd)
        return false;
    // The placement is restored before show(), so the window does not appear in one place and then
    // jump to another.
    if (auto* pWindow = qobject_cast<QMainWindow*>(m_pMainWnd.data()))
        RestoreWindowPlacement(*this, *pWindow);
    m_pMainWnd->show();
    m_pMainWnd->update();
    // Comes last, because predictions belong to a file that is already open in the view; with none
    // open the option has no effect.
    if (!strPredictions.isEmpty())
        if (auto* pView = dynamic_cast<CQuorlinView*>(m_pMainWnd->GetActiveView()); pView && pView->m_bFileOpen)
            pView->Predictions().Open(strPredictions);
    return true;
}

CDocument* CQuorlinApp::OpenDocumentFile(const QString& strFileName)
{
    CDocument* pDoc = CWinApp::OpenDocumentFile(strFileName);
    // With no name there is nothing for the view to read, so the framework's result is final.
    if (!pDoc || strFileName.isEmpty())
        return pDoc;
    auto* pView = dynamic_cast<CQuorlinView*>(pDoc->GetFirstView());
    if (!pView)
        return pDoc;
    CFileException error;
    if (!pView->OpenFile(strFileName, &error)) {
        AfxMessageBox(error.ErrorMessage());
        return nullptr;
    }
    return pDoc;
}

void CQuorlinApp::OnAppAbout()
{
    CAboutDlg aboutDlg;
    aboutDlg.DoModal();
}

void CQuorlinApp::OnHelpShortcuts()
{
    // The lambda is called only while the dialog's constructor builds its rows, so the plain
    // pointer is not kept. With no frame it answers false for each command.
    CFrameWnd* pFrame = m_pMainWnd.data();
    CShortcutsDlg dialog(m_resources, [pFrame](unsigned nID) {
        return pFrame && pFrame->OnCmdMsg(nID, CmdMsg::Probe, nullptr);
    });
    dialog.DoModal();
}
