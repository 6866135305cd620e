#pragma once
// View > Show: which samples the grid is made of: all, those dropped, flagged, changed, those
// whose prediction differs, the damaged ones, or those passing a filter of tcstool select's
// kind (width, height, lines, label length as MIN..MAX, characters the label has, a pattern it
// matches). OK is refused, with the reason under the fields, while the filter cannot be read.

#include "Dialog.h"

#include <QString>

#include <functional>

class QButtonGroup;
class QLabel;
class QLineEdit;

struct CShowChoice {
    enum Kind { All, Dropped, Flagged, Changed, Differing, Damaged, Filtered };
    int nKind = All;
    QString width, height, lines, labelLength, labelHas, labelMatches;
};

class CShowDlg : public CDialog {
public:
    /// check: why a choice cannot be taken (a range or a pattern that does not read), or empty.
    explicit CShowDlg(std::function<QString(const CShowChoice&)> check);

    int DoModal() override;

    CShowChoice m_choice;

    /// The fields, by the option of tcstool select they stand for ("width", "label-matches").
    QLineEdit* Field(const QString& option) const;
    QButtonGroup* Kinds() const { return m_pKinds; }

private:
    void OnOk();
    CShowChoice Chosen() const;

    std::function<QString(const CShowChoice&)> m_check;
    QButtonGroup* m_pKinds;
    QLabel* m_pError;
};
