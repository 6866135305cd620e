#pragma once
// A modal dialog laid out in dialog units: a quarter of the dialog font's average character
// width across and an eighth of its height down, so a layout keeps its proportions at any
// font size.

#include <QDialog>
#include <QRect>

class CDialog : public QDialog {
public:
    /// No parent: the main window owns the dialog, and the dialog is centred over it.
    explicit CDialog(unsigned nIDTemplate, QWidget* pParentWnd = nullptr);

    /// Shows the dialog and returns when it is closed: IDOK after OK, IDCANCEL otherwise.
    virtual int DoModal();

    /// The rectangle in pixels of a rectangle given in dialog units.
    QRect MapDialogRect(const QRect& dialogUnits) const;

    const unsigned m_nIDTemplate;
};
