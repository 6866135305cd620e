/*
 * Asks for the text to find and remembers it between showings. The constructor builds the controls
 * once; DoModal fills the field from m_strText, runs the dialog and stores the text back only when
 * it is accepted, so a cancelled edit is dropped.
 */
#include "FindDlg.h"

#include "MessageBox.h"
#include "Resource.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

CFindDlg::CFindDlg() : CDialog(IDD_FIND), m_pText(new QLineEdit(this))
{
    setWindowTitle(QCoreApplication::translate("CFindDlg", "Find"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    m_pText->setObjectName(QStringLiteral("text"));
    m_pText->setMinimumWidth(m_pText->fontMetrics().averageCharWidth() * 30);
    auto* label = new QLabel(QCoreApplication::translate("CFindDlg", "Fi&nd in the labels:"), this);
    label->setBuddy(m_pText);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    QPushButton* findNext = buttons->addButton(
        QCoreApplication::translate("CFindDlg", "&Find Next"), QDialogButtonBox::AcceptRole);
    findNext->setDefault(true);
    // Matches the field, which starts empty; after that each change of the text sets the button,
    // including the one DoModal makes.
    findNext->setEnabled(false);
    connect(m_pText, &QLineEdit::textChanged, findNext,
        [findNext](const QString& text) { findNext->setEnabled(!text.isEmpty()); });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* form = new QFormLayout(this);
    form->addRow(label, m_pText);
    form->addRow(buttons);
}

int CFindDlg::DoModal()
{
    m_pText->setText(m_strText);
    // Selected whole, so typing replaces the last text.
    m_pText->selectAll();
    m_pText->setFocus();
    const int result = CDialog::DoModal();
    if (result == IDOK)
        m_strText = m_pText->text();
    // An accepted empty text counts as a cancel, so IDOK always comes with a text in m_strText.
    return result == IDOK && !m_strText.isEmpty() ? IDOK : IDCANCEL;
}
