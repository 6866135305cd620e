#include "QuorlinDoc.h"

#include "FileName.h"
#include "MessageBox.h"

#include <QCoreApplication>

#include <sys/stat.h>

void CQuorlinDoc::Serialize(CArchive&) { }

bool CQuorlinDoc::FileHoldsData(const QString& strPathName, QString* pReason)
{
    struct stat status { };
    // stat() follows symbolic links, so a link is judged by its target.
    if (::stat(EncodeFileName(strPathName).constData(), &status) != 0)
        return false; // nothing there yet, or nothing that can be looked at: the save finds out
    const QString name = DisplayFileName(strPathName);
    QString reason;
    if (!S_ISREG(status.st_mode))
        reason = QCoreApplication::translate(
            "CQuorlinDoc", "%1\nThis is not a regular file, so nothing is saved to it.")
                     .arg(name);
    else if (status.st_size > 0)
        reason = QCoreApplication::translate("CQuorlinDoc",
            "%1\nThis file holds data. Saving would replace it with an empty document, so it is left as it "
            "is.")
                     .arg(name);
    // Empty when saving may go on. A failed stat() has returned earlier and leaves *pReason
    // untouched.
    if (pReason)
        *pReason = reason;
    return !reason.isEmpty();
}

bool CQuorlinDoc::DoFileSave()
{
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
    // A TCS file shown is saved as shown, through the safe writer, never over itself: an empty
    // file under the name chosen, shown over the samples of the other file, is taken for a copy.
    if (m_saveShownFile)
        if (const std::optional<bool> saved = m_saveShownFile(strPathName))
            return *saved;
    return CDocument::OnSaveDocument(strPathName);
}
