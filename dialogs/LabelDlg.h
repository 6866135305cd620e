#pragma once
// F2: a sample's label, edited in a small dialog. OK is refused, with the reason under the
// field, while the text is one the format cannot hold (more than 25 characters, a character
// with no GB 2312 code).

#include "Dialog.h"

#include <QString>

#include <cstdint>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

class CLabelDlg : public CDialog {
public:
    /// check: why the format cannot hold a label, or empty when it can.
    explicit CLabelDlg(std::function<QString(const QString&)> check);

    int DoModal() override;

    int64_t m_nRecord = 0;
    QString m_strLabel;

    QLineEdit* Field() const { return m_pText; }
    QLabel* Reason() const { return m_pReason; }
    QPushButton* OkButton() const { return m_pOk; }

private:
    void OnTextChanged(const QString& text);

    std::function<QString(const QString&)> m_check;
    QLineEdit* m_pText;
    QLabel* m_pReason;
    QPushButton* m_pOk;
};
