#pragma once
// Help > Keyboard Shortcuts: every key of the program in one table, the accelerators with the
// prompt of their command, then the keys the view takes itself.

#include "Dialog.h"

#include <QString>

#include <functional>
#include <utility>
#include <vector>

class CResourceTable;
class QTableWidget;

/// Whether the program takes a command at all (one with no handler on its route is grayed, and
/// its keys do nothing).
using CommandOffered = std::function<bool(unsigned nID)>;

/// The rows of the table: the key as the user presses it, and what it does.
std::vector<std::pair<QString, QString>> KeyboardShortcuts(const CResourceTable& resources, const CommandOffered& offered);

class CShortcutsDlg : public CDialog {
public:
    CShortcutsDlg(const CResourceTable& resources, const CommandOffered& offered);

    QTableWidget* Table() const { return m_pTable; }

private:
    QTableWidget* m_pTable;
};
