/*
 * Runs a modal Qt file chooser set up from constructor arguments and an options structure.
 * Construction only stores values, so a caller can still change the options through GetOFN, or the
 * caption, before DoModal. DoModal builds the dialog, waits for the user and stores the choice as
 * an absolute path, which GetPathName and GetFileTitle read afterwards.
 */
#include "FileDialog.h"

#include "CommandIds.h"
#include "FileName.h"
#include "MessageBox.h"
#include "QtSharedSettings.h"
#include "Resources.h"
#include "WinApp.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>

#include <cstring>

CFileDialog::CFileDialog(bool bOpenFileDialog, const QString& strDefExt, const QString& strFileName,
    unsigned dwFlags, QWidget* pParentWnd)
    : m_bOpenFileDialog(bOpenFileDialog), m_strDefExt(strDefExt), m_strFileName(strFileName),
      m_pParentWnd(pParentWnd)
{
    m_ofn.Flags = dwFlags;
}

// "Text\0*.txt;*.md\0\0" becomes the one entry "Text (*.txt *.md)", since Qt separates patterns by
// spaces.
QStringList CFileDialog::NameFilters(const char* lpstrFilter)
{
    QStringList filters;
    if (!lpstrFilter)
        return {AfxLoadString(AFX_IDS_ALLFILTER)};
    for (const char* p = lpstrFilter; *p;) {
        const QString description = QString::fromUtf8(p);
        p += std::strlen(p) + 1;
        const QString pattern = QString::fromUtf8(p);
        // An empty pattern is not stepped over: p stays on its null and the loop ends there
        // instead of reading past the string.
        p += std::strlen(p) + (*p ? 1 : 0);
        const QString patterns = QString(pattern).replace(QLatin1Char(';'), QLatin1Char(' '));
        // A description that names its patterns already, as "Text(*.txt)", is used as it is.
        if (description.endsWith(QLatin1Char('(') + patterns + QLatin1Char(')')))
            filters.append(description);
        else
            filters.append(description + QStringLiteral(" (") + patterns + QLatin1Char(')'));
    }
    return filters;
}

int CFileDialog::DoModal()
{
    // On the heap, so that it is destroyed where this function says (QtSharedSettings.h); the
    // pointer turns null if the parent went first and took it along.
    QPointer<QFileDialog> dialog = new QFileDialog(m_pParentWnd ? m_pParentWnd : AfxGetMainWnd());
    // The same dialog on every desktop, and one that tests and scripts can drive.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    if (!m_strTitle.isEmpty())
        dialog->setWindowTitle(m_strTitle);
    dialog->setNameFilters(NameFilters(m_ofn.lpstrFilter));
    if (m_bOpenFileDialog) {
        dialog->setAcceptMode(QFileDialog::AcceptOpen);
        dialog->setFileMode(QFileDialog::ExistingFile);
    } else {
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        dialog->setFileMode(QFileDialog::AnyFile);
        // Qt asks before overwriting by default, so the option is the flag's inverse.
        dialog->setOption(QFileDialog::DontConfirmOverwrite, !(m_ofn.Flags & OFN_OVERWRITEPROMPT));
    }
    if (!m_strDefExt.isEmpty())
        dialog->setDefaultSuffix(m_strDefExt);
    if (!m_ofn.lpstrInitialDir.isEmpty())
        dialog->setDirectory(m_ofn.lpstrInitialDir);
    if (!m_strFileName.isEmpty()) {
        const QFileInfo file(m_strFileName);
        // Set after lpstrInitialDir, so the folder of an absolute file name wins over it.
        if (file.isAbsolute())
            dialog->setDirectory(file.absolutePath());
        dialog->selectFile(file.fileName());
    }
    // The pointer is tested again after exec, because the parent may have destroyed the dialog
    // meanwhile.
    const bool bChosen = dialog->exec() == QDialog::Accepted && dialog && !dialog->selectedFiles().isEmpty();
    if (bChosen)
        m_strPathName = AbsoluteFileName(dialog->selectedFiles().constFirst());
    {
        const CQtSharedSettingsOff sharedSettingsOff;
        delete dialog.data();
    }
    return bChosen ? IDOK : IDCANCEL;
}

// Only the last extension is cut: "a.tar.gz" gives "a.tar".
QString CFileDialog::GetFileTitle() const { return QFileInfo(m_strPathName).completeBaseName(); }
