/*
 * Lets the user choose a page or a sample and type its number. The constructor builds the controls
 * once; each DoModal() fills them from the public members, so a caller sets those first, and the
 * number is read back only on OK. While the dialog is open, a click on a radio button refills the
 * number and its range hint.
 */
#include "GoToDlg.h"

#include "LocationText.h"
#include "MessageBox.h"
#include "Resource.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpressionValidator>

CGoToDlg::CGoToDlg()
    : CDialog(IDD_GOTO), m_pPage(new QRadioButton(QCoreApplication::translate("CGoToDlg", "&Page"), this)),
      m_pSample(new QRadioButton(QCoreApplication::translate("CGoToDlg", "&Sample"), this)),
      m_pNumber(new QLineEdit(this)), m_pRange(new QLabel(this))
{
    setWindowTitle(QCoreApplication::translate("CGoToDlg", "Go To"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    m_pNumber->setObjectName(QStringLiteral("number"));
    // At most 12 digits can be typed, so the value fits int64_t. The range in the hint is not
    // enforced here: 0 or a number above the count reaches the caller.
    m_pNumber->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{1,12}")), m_pNumber));

    auto* choice = new QHBoxLayout;
    choice->addWidget(m_pPage);
    choice->addWidget(m_pSample);
    choice->addStretch();
    auto* numberLabel = new QLabel(QCoreApplication::translate("CGoToDlg", "&Number:"), this);
    numberLabel->setBuddy(m_pNumber);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* form = new QFormLayout(this);
    form->addRow(QCoreApplication::translate("CGoToDlg", "Go to:"), choice);
    form->addRow(numberLabel, m_pNumber);
    form->addRow(QString(), m_pRange);
    form->addRow(buttons);

    // Runs on clicks only: setChecked() in DoModal() does not emit clicked, so DoModal() fills the
    // field itself. m_nWhat is set first because UpdateRange() reads it; it changes at the click,
    // while m_nNumber waits for OK.
    const auto chosen = [this](What what) {
        m_nWhat = what;
        m_pNumber->setText(QString::number(what == page ? m_nNumber : m_nFirstSample));
        m_pNumber->selectAll();
        m_pNumber->setFocus();
        UpdateRange();
    };
    connect(m_pPage, &QRadioButton::clicked, this, [chosen] { chosen(page); });
    connect(m_pSample, &QRadioButton::clicked, this, [chosen] { chosen(sample); });
}

void CGoToDlg::UpdateRange()
{
    const int64_t count = m_nWhat == page ? m_nPages : m_nSamples;
    m_pRange->setText(count < 0 ? QCoreApplication::translate("CGoToDlg", "(the file is still being counted)")
                                : QCoreApplication::translate("CGoToDlg", "(1 to %1)").arg(CountText(count)));
}

int CGoToDlg::DoModal()
{
    (m_nWhat == page ? m_pPage : m_pSample)->setChecked(true);
    // Sample starts from the first sample of the page shown, not from the number last typed.
    m_pNumber->setText(QString::number(m_nWhat == page ? m_nNumber : m_nFirstSample));
    UpdateRange();
    m_pNumber->selectAll();
    m_pNumber->setFocus();
    const int result = CDialog::DoModal();
    if (result == IDOK)
        m_nNumber = m_pNumber->text().toLongLong();
    return result;
}
