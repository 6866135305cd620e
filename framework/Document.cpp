/*
 * Runs New, open, Save and Save As for a document and keeps its path, title and modified flag in
 * step. The two save commands arrive through the message map and end in DoSave, which asks for a
 * name if it has none, writes through OnSaveDocument and takes the new path only after that
 * succeeds. SetPathName derives the title from the path, and SetTitle passes it on to the frame's
 * caption by way of the view. Document and view point at each other with plain pointers that
 * AddView sets together.
 */
#include "Document.h"

#include "CommandIds.h"
#include "DocTemplate.h"
#include "File.h"
#include "FileDialog.h"
#include "FileName.h"
#include "FrameWnd.h"
#include "MessageBox.h"
#include "Resources.h"
#include "View.h"
#include "WinApp.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

const CDocument::MessageMap::Entry CDocument::kMessageMap[] = {
    MessageMap::OnCommand(ID_FILE_SAVE, &CDocument::OnFileSave),
    MessageMap::OnCommand(ID_FILE_SAVE_AS, &CDocument::OnFileSaveAs),
};

CDocument::~CDocument()
{
    // The view outlives this call with a plain pointer to the document, so it is cleared here
    // rather than left dangling.
    if (m_pView)
        m_pView->m_pDocument = nullptr;
}

bool CDocument::OnCmdMsg(unsigned nID, CmdMsg kind, CCmdUI* pCmdUI)
{
    if (MessageMap::Dispatch(kMessageMap, this, nID, kind, pCmdUI))
        return true;
    return m_pDocTemplate && m_pDocTemplate->OnCmdMsg(nID, kind, pCmdUI);
}

void CDocument::SetTitle(const QString& strTitle)
{
    m_strTitle = strTitle;
    if (m_pView) {
        if (CFrameWnd* pFrame = m_pView->GetParentFrame())
            pFrame->OnUpdateFrameTitle(true);
    }
}

void CDocument::SetPathName(const QString& strPathName, bool bAddToMRU)
{
    m_strPathName = AbsoluteFileName(strPathName);
    SetTitle(QFileInfo(m_strPathName).fileName());
    if (bAddToMRU) {
        if (CWinApp* pApp = AfxGetApp())
            pApp->AddToRecentFileList(m_strPathName);
    }
}

bool CDocument::OnNewDocument()
{
    DeleteContents();
    m_strPathName.clear();
    SetModifiedFlag(false);
    return true;
}

bool CDocument::OnOpenDocument(const QString& strPathName)
{
    CFile file;
    CFileException error;
    if (!file.Open(strPathName, CFile::modeRead, &error)) {
        AfxMessageBox(error.ErrorMessage());
        return false;
    }
    // Clearing waits until the file is open; done earlier, a failed open would cost the user the
    // current contents.
    DeleteContents();
    SetModifiedFlag(false);
    // An empty file never reaches Serialize and leaves the document in its cleared state.
    if (file.GetLength() > 0) {
        CArchive ar(CArchive::load);
        Serialize(ar);
    }
    return true;
}

bool CDocument::OnSaveDocument(const QString& strPathName)
{
    // The error number is a parameter so that errno is read before the message calls can change
    // it.
    const auto failed = [&strPathName](int error) {
        AfxMessageBox(AfxLoadString(AFX_IDP_FAILED_TO_SAVE_DOC)
                          .arg(DisplayFileName(strPathName) + QStringLiteral(": ") +
                              QString::fromLocal8Bit(std::strerror(error))));
        return false;
    };
    // By the name's bytes: QFile would write a name that is not UTF-8 under another name.
    const int fd =
        ::open(EncodeFileName(strPathName).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        return failed(errno);
    CArchive ar(CArchive::store);
    Serialize(ar);
    // Closing can report a write error held back until then, so the modified flag is cleared only
    // afterwards.
    if (::close(fd) != 0)
        return failed(errno);
    SetModifiedFlag(false);
    return true;
}

void CDocument::Serialize(CArchive&) { }

QString CDocument::SuggestedSaveName() const
{
    if (!m_strPathName.isEmpty())
        return m_strPathName;
    QString name = m_strTitle;
    // "Plan: draft/2" is cut at index 4 and suggests "Plan"; a title that begins with one of these
    // characters suggests an empty name.
    const qsizetype cut = name.indexOf(QRegularExpression(QStringLiteral("[:/\\\\]")));
    if (cut >= 0)
        name.truncate(cut);
    return name;
}

bool CDocument::DoSave(const QString& strPathName, bool bReplace)
{
    QString newName = strPathName;
    if (newName.isEmpty()) {
        CFileDialog dialog(
            false, {}, SuggestedSaveName(), OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST);
        dialog.m_strTitle = AfxLoadString(AFX_IDS_SAVEFILE);
        if (dialog.DoModal() != IDOK)
            return false;
        newName = dialog.GetPathName();
    }
    // A failed save leaves the file named as it is: it may hold the user's data.
    if (!OnSaveDocument(newName))
        return false;
    if (bReplace)
        SetPathName(newName);
    return true;
}

bool CDocument::DoFileSave()
{
    // A file that is missing, read-only or cannot be looked at is saved through Save As.
    if (m_strPathName.isEmpty() || ::access(EncodeFileName(m_strPathName).constData(), W_OK) != 0)
        return DoSave({});
    return DoSave(m_strPathName);
}

void CDocument::OnFileSave() { DoFileSave(); }

void CDocument::OnFileSaveAs() { DoSave({}); }

void CDocument::AddView(CView* pView)
{
    m_pView = pView;
    pView->m_pDocument = this;
}

void CDocument::RemoveView(CView* pView)
{
    // A view that is no longer the current one is ignored, so its late call cannot detach its
    // successor.
    if (m_pView == pView)
        m_pView = nullptr;
}
