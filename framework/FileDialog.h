#pragma once
// The file dialog for Open and Save As. Its file types come from a filter string made of
// pairs "description\0pattern\0", ended by an empty description.

#include <QString>

class QWidget;

enum : unsigned {
    OFN_OVERWRITEPROMPT = 0x0002, ///< Save: replacing an existing file needs confirmation
    OFN_HIDEREADONLY = 0x0004, ///< no read-only check box (this dialog never has one)
    OFN_PATHMUSTEXIST = 0x0800, ///< the folder must exist
};

struct OPENFILENAME {
    const char* lpstrFilter = nullptr; ///< null: one type "All Files (*)"
    unsigned Flags = 0;
    QString lpstrInitialDir; ///< the folder the dialog starts in; empty: the system's choice
};

class CFileDialog {
public:
    /// bOpenFileDialog: an Open dialog (an existing file), else a Save As dialog. No parent:
    /// the dialog is shown over the main window.
    CFileDialog(bool bOpenFileDialog, const QString& strDefExt = {}, const QString& strFileName = {},
        unsigned dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, QWidget* pParentWnd = nullptr);

    OPENFILENAME& GetOFN() { return m_ofn; }
    /// Shows the dialog; IDOK when the user chose a file, IDCANCEL otherwise.
    int DoModal();

    /// The chosen file's full path.
    QString GetPathName() const { return m_strPathName; }
    /// The chosen file's name without its folder and its extension.
    QString GetFileTitle() const;

    /// The Qt name filters that the filter string stands for.
    static QStringList NameFilters(const char* lpstrFilter);

    QString m_strTitle; ///< the dialog's caption; empty for the system's own

private:
    bool m_bOpenFileDialog;
    QString m_strDefExt;
    QString m_strFileName;
    QWidget* m_pParentWnd;
    OPENFILENAME m_ofn;
    QString m_strPathName;
};
