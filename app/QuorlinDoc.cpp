/*
 * Keeps a save from wiping out a file that holds data. Serialize writes nothing, so a save over
 * such a file would leave it empty. FileHoldsData makes the check; DoFileSave uses it to turn away
 * from the document's own path, and OnSaveDocument to refuse the path it is given.
 */
#include "app/QuorlinDoc.h"

#include "platform/MessageBox.h"

#include <QFile>

#include <sys/stat.h>

void CQuorlinDoc::Serialize(CArchive&) { }

bool CQuorlinDoc::FileHoldsData(const QString& strPathName, QString* pReason)
{
    struct stat status { };
    // stat follows symbolic links, so a link is judged by its target.
    if (::stat(QFile::encodeName(strPathName).constData(), &status) != 0)
        return false; // nothing there yet, or nothing that can be looked at: the save finds out
    QString reason;
    if (!S_ISREG(status.st_mode))
        reason =
            QStringLiteral("%1\nThis is not a regular file, so nothing is saved to it.").arg(strPathName);
    else if (status.st_size > 0)
        reason = QStringLiteral("%1\nThis file holds data. Saving would replace it with an empty document, "
                                "so it is left as it is.")
                     .arg(strPathName);
    if (pReason)
        *pReason = reason;
    // An empty regular file leaves the reason empty, so saving to it is allowed.
    return !reason.isEmpty();
}

bool CQuorlinDoc::DoFileSave()
{
    // Passes an empty path in place of the document's own, so the file there is not the target.
    if (!m_strPathName.isEmpty() && FileHoldsData(m_strPathName))
        return DoSave({});
    return CDocument::DoFileSave();
}

bool CQuorlinDoc::OnSaveDocument(const QString& strPathName)
{
    QString reason;
    if (FileHoldsData(strPathName, &reason)) {
        AfxMessageBox(reason);
        return false;
    }
    return CDocument::OnSaveDocument(strPathName);
}
