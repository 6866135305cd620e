/*
 * Lists every key in a two-column table, the key on the left and what it does on the right. The
 * rows are collected first, by a function that needs no window: one for each accelerator in the
 * resources, then a fixed set for the keys and mouse actions that the view handles. The dialog
 * then copies them into its table, which cannot be edited.
 */
#include "ShortcutsDlg.h"

#include "CommandIds.h"
#include "Resource.h"
#include "Translation.h"
#include "Resources.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QKeySequence>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The context has to match the one in the QT_TRANSLATE_NOOP marks below, or the texts stay in
// English.
QString ShortcutsText(const char* text) { return QCoreApplication::translate("CShortcutsDlg", text); }

} // namespace

// Keys are not merged by command, so Ctrl+Z and Alt+Backspace each get a row with the prompt of
// Undo. An empty `offered` function counts each command as offered. Without an accelerator table
// only the fixed rows are returned.
std::vector<std::pair<QString, QString>> KeyboardShortcuts(const CResourceTable& resources, const CommandOffered& offered)
{
    std::vector<std::pair<QString, QString>> rows;
    const auto found = resources.accelerators.find(IDR_MAINFRAME);
    if (found != resources.accelerators.end())
        for (const CAcceleratorResource& accelerator : found->second) {
            // Keeps what stands before the first line break: "Save the active document\nSave"
            // gives "Save the active document".
            const QString prompt = resources.LoadString(accelerator.nID).section(QLatin1Char('\n'), 0, 0);
            // Undo and Redo are taken while there is something to undo or redo.
            const bool bOffered = !offered || offered(accelerator.nID) || accelerator.nID == ID_EDIT_UNDO ||
                accelerator.nID == ID_EDIT_REDO;
            // The condition covers both tests, so a missing prompt and a command not offered give
            // the same text. NativeText writes the key in the platform's own way.
            rows.emplace_back(QKeySequence(accelerator.keys).toString(QKeySequence::NativeText),
                prompt.isEmpty() || !bOffered ? Translate("CShortcutsDlg", "(nothing: the command is not offered)") : prompt);
        }
    // The keys and the mouse as the view takes them, beside the accelerators.
    const std::pair<const char*, const char*> view[] = {
        {QT_TRANSLATE_NOOP("CShortcutsDlg", "PgDown"), QT_TRANSLATE_NOOP("CShortcutsDlg", "Next page (in the grid: the next grid page)")},
        {QT_TRANSLATE_NOOP("CShortcutsDlg", "PgUp"), QT_TRANSLATE_NOOP("CShortcutsDlg", "Previous page (in the grid: the previous grid page)")},
        {QT_TRANSLATE_NOOP("CShortcutsDlg", "Esc"), QT_TRANSLATE_NOOP("CShortcutsDlg", "Leave full screen; close the print preview")},
        {QT_TRANSLATE_NOOP("CShortcutsDlg", "Left, Right, Up, Down"), QT_TRANSLATE_NOOP("CShortcutsDlg", "In the grid: select the sample beside the one selected")},
        {QT_TRANSLATE_NOOP("CShortcutsDlg", "Space, Shift+Space"), QT_TRANSLATE_NOOP("CShortcutsDlg", "In the grid: the next, the previous grid page")},
        {QT_TRANSLATE_NOOP("CShortcutsDlg", "Ctrl+Wheel"), QT_TRANSLATE_NOOP("CShortcutsDlg", "Zoom in or out about the mouse")},
        {QT_TRANSLATE_NOOP("CShortcutsDlg", "Middle button, dragged"), QT_TRANSLATE_NOOP("CShortcutsDlg", "Pan: the page follows the mouse")},
        {QT_TRANSLATE_NOOP("CShortcutsDlg", "Right button on a sample"), QT_TRANSLATE_NOOP("CShortcutsDlg", "Copy Image, Copy Label, Copy Details")},
        {QT_TRANSLATE_NOOP("CShortcutsDlg", "Click on a sample"), QT_TRANSLATE_NOOP("CShortcutsDlg", "Select it (a frame round it) and name it in the status bar")},
        {QT_TRANSLATE_NOOP("CShortcutsDlg", "Drag on the sample selected, editing lines in place"),
            QT_TRANSLATE_NOOP("CShortcutsDlg", "From an end: move it; from elsewhere on the image: add a line; a click on a line selects it")},
        {QT_TRANSLATE_NOOP("CShortcutsDlg", "Del, editing lines in place"), QT_TRANSLATE_NOOP("CShortcutsDlg", "Remove the line selected")},
        {QT_TRANSLATE_NOOP("CShortcutsDlg", "Esc, editing lines in place"), QT_TRANSLATE_NOOP("CShortcutsDlg", "Leave the line editing")},
    };
    // The array holds English source texts; they are translated here, in the language in use at
    // the time of the call.
    for (const auto& [key, what] : view)
        rows.emplace_back(ShortcutsText(key), ShortcutsText(what));
    return rows;
}

CShortcutsDlg::CShortcutsDlg(const CResourceTable& resources, const CommandOffered& offered)
    : CDialog(IDD_SHORTCUTS), m_pTable(new QTableWidget(this))
{
    setWindowTitle(Translate("CShortcutsDlg", "Keyboard Shortcuts"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    // The offers are asked for once, here, so the list does not change while the dialog is open.
    const std::vector<std::pair<QString, QString>> rows = KeyboardShortcuts(resources, offered);
    m_pTable->setColumnCount(2);
    // The cells have to exist before setItem can fill them, so both counts are set ahead of the
    // loop.
    m_pTable->setRowCount(static_cast<int>(rows.size()));
    m_pTable->setHorizontalHeaderLabels({Translate("CShortcutsDlg", "Key"), Translate("CShortcutsDlg", "Does")});
    m_pTable->verticalHeader()->hide();
    m_pTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    for (int row = 0; row < static_cast<int>(rows.size()); ++row) {
        // The table takes ownership of the items it is given.
        m_pTable->setItem(row, 0, new QTableWidgetItem(rows[static_cast<size_t>(row)].first));
        m_pTable->setItem(row, 1, new QTableWidgetItem(rows[static_cast<size_t>(row)].second));
    }
    m_pTable->resizeColumnsToContents();
    m_pTable->horizontalHeader()->setStretchLastSection(true);
    // The width follows the header's length, so this comes after the columns are sized. The height
    // is fixed, and a longer list scrolls.
    m_pTable->setMinimumSize(m_pTable->horizontalHeader()->length() + 40, 420);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // Close has the reject role in Qt, so the box emits rejected and not accepted.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pTable);
    layout->addWidget(buttons);
}
