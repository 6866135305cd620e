#pragma once
// View > Problems: what is wrong in a damaged file, a row a problem (record, offset, what);
// a double click (or Enter on a row) closes the dialog choosing that problem's record.

#include "Dialog.h"
#include "TcsSample.h"

#include <vector>

class QLabel;
class QTableWidget;

class CProblemsDlg : public CDialog {
public:
    CProblemsDlg();

    /// Shows the problems; nTotal, when more than the list holds, is said under it, as is a
    /// count that has not reached the end of the file yet (bCounting).
    int DoModal() override;

    std::vector<CTcsProblem> m_problems;
    int64_t m_nTotal = 0;
    bool m_bCounting = false;
    /// After IDOK: the index of the problem chosen.
    int m_nChosen = -1;

    QTableWidget* Table() const { return m_pTable; }

private:
    QTableWidget* m_pTable;
    QLabel* m_pNote;
};
