#pragma once
// The Go To dialog: a page or a sample by its number. It opens with the number field focused
// and its text selected, so typing a number and Enter goes there.

#include "Dialog.h"

#include <cstdint>

class QLabel;
class QLineEdit;
class QRadioButton;

class CGoToDlg : public CDialog {
public:
    enum What { page = 0, sample = 1 };

    CGoToDlg();

    /// Shows the dialog with the values below; after OK, m_nWhat and m_nNumber hold the choice.
    int DoModal() override;

    int m_nWhat = page;
    int64_t m_nNumber = 1; ///< the number typed; in: the page shown
    int64_t m_nFirstSample = 1; ///< in: the first sample of the page shown, offered for Sample
    int64_t m_nPages = -1; ///< in: the file's pages, -1 while not counted
    int64_t m_nSamples = -1; ///< in: the file's samples, -1 while not counted

    QLineEdit* NumberField() const { return m_pNumber; }

private:
    /// The hint after the field follows the choice of page or sample.
    void UpdateRange();

    QRadioButton* m_pPage;
    QRadioButton* m_pSample;
    QLineEdit* m_pNumber;
    QLabel* m_pRange;
};
