/*
 * A modal dialog that edits one label and lets the caller's check function judge the text. Each
 * change of the text runs the check; a non-empty answer is shown as the reason and disables OK.
 * DoModal loads the label into the field and stores the edited text back only after OK.
 */
#include "LabelDlg.h"

#include "Resource.h"
#include "Translation.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

CLabelDlg::CLabelDlg(std::function<QString(const QString&)> check)
    : CDialog(IDD_LABEL), m_check(std::move(check)), m_pText(new QLineEdit(this)), m_pReason(new QLabel(this)),
      m_pOk(nullptr)
{
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    m_pText->setObjectName(QStringLiteral("label"));
    m_pText->setMinimumWidth(m_pText->fontMetrics().averageCharWidth() * 40);
    auto* label = new QLabel(Translate("CLabelDlg", "&Label:"), this);
    label->setBuddy(m_pText);
    // Plain text keeps a reason that contains markup characters from being rendered as rich text.
    m_pReason->setTextFormat(Qt::PlainText);
    m_pReason->setWordWrap(true);
    m_pReason->setStyleSheet(QStringLiteral("color: #b00000"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_pOk = buttons->button(QDialogButtonBox::Ok);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        if (m_pOk->isEnabled())
            accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Connected after m_pOk is set, since OnTextChanged uses that pointer.
    connect(m_pText, &QLineEdit::textChanged, this, [this](const QString& text) { OnTextChanged(text); });
    auto* form = new QFormLayout(this);
    form->addRow(label, m_pText);
    form->addRow(QString(), m_pReason);
    form->addRow(buttons);
}

void CLabelDlg::OnTextChanged(const QString& text)
{
    // Without a check function every text is accepted.
    const QString reason = m_check ? m_check(text) : QString();
    m_pReason->setText(reason);
    m_pReason->setVisible(!reason.isEmpty());
    m_pOk->setEnabled(reason.isEmpty());
}

int CLabelDlg::DoModal()
{
    setWindowTitle(Translate("CLabelDlg", "Label of Record %1").arg(m_nRecord));
    m_pText->setText(m_strLabel);
    // setText signals only a real change, so an unchanged text, such as an empty label at first,
    // would otherwise go unchecked.
    OnTextChanged(m_strLabel);
    m_pText->selectAll();
    m_pText->setFocus();
    const int result = CDialog::DoModal();
    if (result == IDOK)
        m_strLabel = m_pText->text();
    return result;
}
