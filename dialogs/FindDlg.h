#pragma once
// The Find dialog: the text to look for in the labels. It opens with the last text, selected,
// so typing replaces it and Enter searches.

#include "Dialog.h"

class QLineEdit;

class CFindDlg : public CDialog {
public:
    CFindDlg();

    /// Shows the dialog with m_strText; after Find Next, m_strText holds the text typed.
    int DoModal() override;

    QString m_strText;

private:
    QLineEdit* m_pText;
};
