#include "FileReload.h"

#include "File.h"
#include "FileName.h"
#include "FrameWnd.h"
#include "MessageBox.h"
#include "PageNavigation.h"
#include "Resource.h"
#include "ViewHost.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMetaObject>

#include <cerrno>
#include <sys/stat.h>

const CFileReload::MessageMap::Entry CFileReload::kMessageMap[] = {
    MessageMap::OnCommand(ID_FILE_RELOAD, &CFileReload::OnReload),
    MessageMap::OnUpdateCommandUI(ID_FILE_RELOAD, &CFileReload::OnUpdateReload),
};

bool CFileReload::OnCmdMsg(unsigned nID, CmdMsg kind, CCmdUI* pCmdUI)
{
    return MessageMap::Dispatch(kMessageMap, this, nID, kind, pCmdUI);
}

CFileReload::Stamp CFileReload::StampOf(const QString& path)
{
    struct stat status { };
    if (::stat(EncodeFileName(path).constData(), &status) != 0)
        return {};
    return Stamp{true, static_cast<uint64_t>(status.st_dev), static_cast<uint64_t>(status.st_ino),
        static_cast<int64_t>(status.st_size),
        static_cast<int64_t>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec};
}

void CFileReload::OnFileChanged()
{
    // A file read again that cannot be opened in that moment is still the one watched.
    if (m_bReloading)
        return;
    if (!m_view.Page().m_bFileOpen) {
        m_watch.Stop();
        m_strPath.clear();
        return;
    }
    m_strPath = m_view.Page().m_file.GetFilePath();
    m_stamp = StampOf(m_strPath);
    m_watch.Watch(
        m_strPath, [this] { OnChangeSeen(); }, [this] { OnChangeSettled(); });
}

void CFileReload::OnUpdateReload(CCmdUI* pCmdUI) { pCmdUI->Enable(!m_strPath.isEmpty()); }

void CFileReload::OnReload()
{
    if (!m_strPath.isEmpty())
        Reload(true);
}

bool CFileReload::Reload(bool bUserAsked)
{
    const int32_t nPage = m_view.Page().m_nPage;
    // Showing only some, the shown page read again is the one that holds the same first sample.
    const int64_t nFirstShown = m_navigator.ShowsSome() && m_view.Page().m_nSamples > 0 ? m_view.Page().Sample(0).nRecord : 0;
    const QString path = m_strPath;
    CFrameWnd* pFrame = m_view.Window().GetParentFrame();
    const QString name = DisplayFileName(QFileInfo(path).fileName());
    // Tried before the file held is let go, so that a file that cannot be read leaves the page
    // shown as it was.
    CFile probe;
    CFileException error;
    const bool bReadable = probe.Open(path, CFile::modeRead, &error);
    probe.Close();
    m_stamp = StampOf(path);
    bool bRead = false;
    if (bReadable) {
        m_bReloading = true;
        bRead = m_view.ReadFileAgain(path, bUserAsked);
        m_bReloading = false;
        if (bRead) {
            OnFileChanged();
        } else {
            // The file went in the moment between: nothing is held, the name is still watched.
            error = CFileException(CFileException::fileNotFound, ENOENT, path);
        }
    }
    if (!bRead) {
        if (bUserAsked)
            AfxMessageBox(error.ErrorMessage(), MB_OK);
        else if (pFrame)
            pFrame->SetMessageText(
                QCoreApplication::translate("CFileReload", "%1; the page shown is from the file as it was.")
                    .arg(error.ErrorMessage()));
        return false;
    }
    if (nFirstShown > 0)
        m_navigator.ShowRecord(nFirstShown, false);
    else if (nPage > 1 && !m_navigator.ShowsSome())
        m_navigator.ShowPage(nPage, -1, true);
    // Said after the page is shown: showing it may have put its own news in the status bar.
    if (pFrame && !m_view.Page().m_problems.size())
        pFrame->SetMessageText(bUserAsked
                ? QCoreApplication::translate("CFileReload", "%1 was read again.").arg(name)
                : QCoreApplication::translate("CFileReload", "%1 has changed on the disk and was read again.")
                      .arg(name));
    return true;
}

void CFileReload::OnChangeSeen()
{
    // Bytes read ahead may be from the file as it was; from now on every read goes to the disk.
    if (m_view.Page().m_bFileOpen)
        m_view.Page().m_file.DiscardBuffer();
}

void CFileReload::OnChangeSettled()
{
    if (m_strPath.isEmpty())
        return;
    const Stamp now = StampOf(m_strPath);
    if (now == m_stamp)
        return;
    if (!now.bExists) {
        // Nothing to read again: the page shown stays, and the file is watched for its return.
        m_stamp = now;
        if (CFrameWnd* pFrame = m_view.Window().GetParentFrame())
            pFrame->SetMessageText(QCoreApplication::translate(
                "CFileReload", "%1 is no longer on the disk; the page shown is from the file as it was.")
                                       .arg(DisplayFileName(QFileInfo(m_strPath).fileName())));
        return;
    }
    Reload(false);
}
