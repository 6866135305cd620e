#pragma once
// Help > Keyboard Shortcuts: every key of the program in one table, the accelerators with the
// prompt of their command, then the keys the view takes itself.

#include "Dialog.h"

#include <QString>

#include <utility>
#include <vector>

class CResourceTable;
class QTableWidget;

/// The rows of the table: the key as the user presses it, and what it does.
std::vector<std::pair<QString, QString>> KeyboardShortcuts(const CResourceTable& resources);

class CShortcutsDlg : public CDialog {
public:
    explicit CShortcutsDlg(const CResourceTable& resources);

    QTableWidget* Table() const { return m_pTable; }

private:
    QTableWidget* m_pTable;
};
