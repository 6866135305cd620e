/*
 * Lists a file's problems in a read-only table and reports which one the user chose. The caller
 * fills the problem list, the total and the counting flag, then calls DoModal, which builds the
 * rows and the note, runs the dialog and turns the selected row into m_nChosen. Row numbers equal
 * indexes into the problem list, so the list must keep its order while the dialog is open.
 */
#include "ProblemsDlg.h"

#include "LocationText.h"
#include "Resource.h"
#include "Translation.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

CProblemsDlg::CProblemsDlg() : CDialog(IDD_PROBLEMS), m_pTable(new QTableWidget(this)), m_pNote(new QLabel(this))
{
    setWindowTitle(Translate("CProblemsDlg", "Problems"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    m_pTable->setColumnCount(3);
    m_pTable->setHorizontalHeaderLabels({Translate("CProblemsDlg", "Record"), Translate("CProblemsDlg", "Offset"), Translate("CProblemsDlg", "What is wrong")});
    m_pTable->verticalHeader()->hide();
    m_pTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pTable->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pTable->horizontalHeader()->setStretchLastSection(true);
    m_pTable->setMinimumSize(640, 320);
    m_pNote->setTextFormat(Qt::PlainText);
    m_pNote->setWordWrap(true);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    QPushButton* go = buttons->addButton(Translate("CProblemsDlg", "&Go to the Record"), QDialogButtonBox::AcceptRole);
    go->setEnabled(false);
    // The button follows the selection, so it cannot be pressed while there is no row to go to.
    connect(m_pTable, &QTableWidget::itemSelectionChanged, go,
        [this, go] { go->setEnabled(!m_pTable->selectedItems().isEmpty()); });
    connect(m_pTable, &QTableWidget::cellDoubleClicked, this, [this](int row) {
        // The row is selected before closing because DoModal reads the choice from the selection
        // afterwards.
        m_pTable->selectRow(row);
        accept();
    });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pTable);
    layout->addWidget(m_pNote);
    layout->addWidget(buttons);
}

int CProblemsDlg::DoModal()
{
    m_pTable->setRowCount(static_cast<int>(m_problems.size()));
    for (int row = 0; row < static_cast<int>(m_problems.size()); ++row) {
        const CTcsProblem& problem = m_problems[static_cast<size_t>(row)];
        // A record number of 0 or less marks a problem that belongs to no record, shown as the
        // header's.
        m_pTable->setItem(row, 0,
            new QTableWidgetItem(problem.nRecord > 0 ? CountText(problem.nRecord) : Translate("CProblemsDlg", "header")));
        m_pTable->setItem(row, 1, new QTableWidgetItem(CountText(static_cast<int64_t>(problem.nOffset))));
        m_pTable->setItem(row, 2, new QTableWidgetItem(problem.strWhatShown));
    }
    m_pTable->resizeColumnsToContents();
    // A cut list is reported first, even while counting: 100 rows of a total of 250 give "The
    // first 100 of 250 problems." A complete list of a fully read file needs no note, and the
    // label is hidden.
    QString note;
    if (m_problems.empty())
        note = m_bCounting ? Translate("CProblemsDlg", "No problem found so far: the file is still being read.") : Translate("CProblemsDlg", "The file has no problems.");
    else if (m_nTotal > static_cast<int64_t>(m_problems.size()))
        note = Translate("CProblemsDlg", "The first %1 of %2 problems.").arg(CountText(static_cast<int64_t>(m_problems.size())), CountText(m_nTotal));
    else if (m_bCounting)
        note = Translate("CProblemsDlg", "The problems found so far: the file is still being read.");
    m_pNote->setText(note);
    m_pNote->setVisible(!note.isEmpty());
    // Starting on the first row also enables the Go button.
    if (!m_problems.empty())
        m_pTable->selectRow(0);
    m_pTable->setFocus();
    const int result = CDialog::DoModal();
    const QList<QTableWidgetItem*> selected = m_pTable->selectedItems();
    // Selection is by single whole rows, so the first selected item gives the row. OK with nothing
    // selected counts as a cancel.
    m_nChosen = result == IDOK && !selected.isEmpty() ? selected.front()->row() : -1;
    return m_nChosen >= 0 ? IDOK : IDCANCEL;
}
