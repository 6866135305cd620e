/*
 * Lets the user choose which samples to show, by kind or by a filter of six text fields. DoModal
 * loads m_choice into the widgets, OnOk passes the current input to the check and closes only when
 * it has no objection, and m_choice is replaced only after OK. The radio button ids are the
 * CShowChoice::Kind values, and the fields are found by their object names.
 */
#include "ShowDlg.h"

#include "Resource.h"
#include "Translation.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The literals below are only marked by QT_TRANSLATE_NOOP; the lookup happens here, under the same
// context.
QString ShowText(const char* text) { return QCoreApplication::translate("CShowDlg", text); }

// Same order as the labels in the constructor, which pairs the two by index. Field() looks the
// fields up by these names.
const char* const kFieldOptions[] = {"width", "height", "lines", "label-length", "label-has", "label-matches"};

} // namespace

CShowDlg::CShowDlg(std::function<QString(const CShowChoice&)> check)
    : CDialog(IDD_SHOW), m_check(std::move(check)), m_pKinds(new QButtonGroup(this)), m_pError(new QLabel(this))
{
    setWindowTitle(Translate("CShowDlg", "Show"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    auto* layout = new QVBoxLayout(this);
    // In the order of CShowChoice::Kind, since the index becomes the button id: "Damaged" is at 5,
    // as Damaged is. A new kind needs its place in both.
    const char* const kinds[] = {QT_TRANSLATE_NOOP("CShowDlg", "&All samples"),
        QT_TRANSLATE_NOOP("CShowDlg", "&Dropped"), QT_TRANSLATE_NOOP("CShowDlg", "F&lagged"),
        QT_TRANSLATE_NOOP("CShowDlg", "&Changed (relabelled or re-lined)"),
        QT_TRANSLATE_NOOP("CShowDlg", "Differing from their &prediction"), QT_TRANSLATE_NOOP("CShowDlg", "Da&maged"),
        QT_TRANSLATE_NOOP("CShowDlg", "Passing the &filter:")};
    for (int k = 0; k < static_cast<int>(std::size(kinds)); ++k) {
        auto* button = new QRadioButton(ShowText(kinds[k]), this);
        m_pKinds->addButton(button, k);
        layout->addWidget(button);
    }
    auto* form = new QFormLayout;
    const char* const labels[] = {QT_TRANSLATE_NOOP("CShowDlg", "&Width:"), QT_TRANSLATE_NOOP("CShowDlg", "&Height:"),
        QT_TRANSLATE_NOOP("CShowDlg", "L&ines:"), QT_TRANSLATE_NOOP("CShowDlg", "Label le&ngth:"),
        QT_TRANSLATE_NOOP("CShowDlg", "Label &has any of:"), QT_TRANSLATE_NOOP("CShowDlg", "Label ma&tches:")};
    for (int k = 0; k < static_cast<int>(std::size(labels)); ++k) {
        auto* field = new QLineEdit(this);
        field->setObjectName(QString::fromLatin1(kFieldOptions[k]));
        // The first four fields take ranges; the two label fields take free text.
        field->setPlaceholderText(k < 4 ? QStringLiteral("MIN..MAX") : QString());
        auto* label = new QLabel(ShowText(labels[k]), this);
        label->setBuddy(field);
        form->addRow(label, field);
        // Typing a filter chooses it.
        connect(field, &QLineEdit::textEdited, this, [this] { m_pKinds->button(CShowChoice::Filtered)->setChecked(true); });
    }
    layout->addLayout(form);
    m_pError->setTextFormat(Qt::PlainText);
    m_pError->setWordWrap(true);
    m_pError->setStyleSheet(QStringLiteral("color: #b00000"));
    m_pError->hide();
    layout->addWidget(m_pError);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { OnOk(); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

// Null for a name that is not in kFieldOptions.
QLineEdit* CShowDlg::Field(const QString& option) const { return findChild<QLineEdit*>(option); }

CShowChoice CShowDlg::Chosen() const
{
    CShowChoice choice;
    // checkedId() is -1 with no button checked, which becomes All.
    choice.nKind = std::max(m_pKinds->checkedId(), 0);
    choice.width = Field(QStringLiteral("width"))->text().trimmed();
    choice.height = Field(QStringLiteral("height"))->text().trimmed();
    choice.lines = Field(QStringLiteral("lines"))->text().trimmed();
    choice.labelLength = Field(QStringLiteral("label-length"))->text().trimmed();
    // Not trimmed, unlike the ranges: a space can be one of the characters sought or part of the
    // pattern.
    choice.labelHas = Field(QStringLiteral("label-has"))->text();
    choice.labelMatches = Field(QStringLiteral("label-matches"))->text();
    return choice;
}

// The check sees the fields whatever kind is chosen. With no check set, any choice is accepted; a
// refusal keeps the dialog open with what was typed.
void CShowDlg::OnOk()
{
    const CShowChoice choice = Chosen();
    const QString problem = m_check ? m_check(choice) : QString();
    m_pError->setText(problem);
    m_pError->setVisible(!problem.isEmpty());
    if (problem.isEmpty())
        accept();
}

int CShowDlg::DoModal()
{
    // nKind must be one of the Kind values, as button() returns null for an unknown id.
    m_pKinds->button(m_choice.nKind)->setChecked(true);
    // setText does not emit textEdited, so filling the fields leaves the kind checked above as it
    // is; only typing switches to the filter.
    Field(QStringLiteral("width"))->setText(m_choice.width);
    Field(QStringLiteral("height"))->setText(m_choice.height);
    Field(QStringLiteral("lines"))->setText(m_choice.lines);
    Field(QStringLiteral("label-length"))->setText(m_choice.labelLength);
    Field(QStringLiteral("label-has"))->setText(m_choice.labelHas);
    Field(QStringLiteral("label-matches"))->setText(m_choice.labelMatches);
    const int result = CDialog::DoModal();
    if (result == IDOK)
        m_choice = Chosen();
    return result;
}
