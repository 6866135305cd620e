#include "FileReload.h"

#include "FileName.h"
#include "FrameWnd.h"
#include "MessageBox.h"
#include "PageNavigation.h"
#include "Resource.h"
#include "ViewHost.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMetaObject>

#include <sys/stat.h>

namespace {

using Map = CMessageMap<CFileReload>;
const Map::Entry kMessageMap[] = {
    Map::OnCommand(ID_FILE_RELOAD, &CFileReload::OnReload),
    Map::OnUpdateCommandUI(ID_FILE_RELOAD, &CFileReload::OnUpdateReload),
};

} // namespace

bool CFileReload::OnCmdMsg(unsigned nID, CmdMsg kind, CCmdUI* pCmdUI)
{
    return Map::Dispatch(kMessageMap, this, nID, kind, pCmdUI);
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

void CFileReload::OnUpdateReload(CCmdUI* pCmdUI) { pCmdUI->Enable(m_view.Page().m_bFileOpen); }

void CFileReload::OnReload()
{
    if (!m_strPath.isEmpty())
        Reload();
}

bool CFileReload::Reload()
{
    const int32_t nPage = m_view.Page().m_nPage;
    const QString path = m_strPath;
    if (!m_view.OpenFile(path)) {
        AfxMessageBox(QCoreApplication::translate("CQuorlinView", "Cannot open the TGR file"), MB_OK);
        return false;
    }
    if (nPage > 1)
        m_navigator.ShowPage(nPage, -1, true);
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
    if (!m_view.Page().m_bFileOpen || m_strPath.isEmpty())
        return;
    const Stamp now = StampOf(m_strPath);
    if (now == m_stamp)
        return;
    CFrameWnd* pFrame = m_view.Window().GetParentFrame();
    const QString name = DisplayFileName(QFileInfo(m_strPath).fileName());
    if (!now.bExists) {
        // Nothing to read again: the page shown stays, and the file is watched for its return.
        m_stamp = now;
        if (pFrame)
            pFrame->SetMessageText(QCoreApplication::translate(
                "CFileReload", "%1 is no longer on the disk; the page shown is from the file as it was.")
                                       .arg(name));
        return;
    }
    if (Reload() && pFrame)
        pFrame->SetMessageText(
            QCoreApplication::translate("CFileReload", "%1 has changed on the disk and was read again.")
                .arg(name));
}
