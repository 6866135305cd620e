#include "MessageBox.h"

#include "Resources.h"
#include "WinApp.h"

#include <QApplication>
#include <QMessageBox>

#include <memory>

namespace {

QMessageBox::Icon IconOf(unsigned nType)
{
    switch (nType & MB_ICONMASK) {
    case MB_ICONHAND:
        return QMessageBox::Critical;
    case MB_ICONQUESTION:
        return QMessageBox::Question;
    case MB_ICONASTERISK:
        return QMessageBox::Information;
    default:
        // MB_ICONEXCLAMATION, and an OK box that names no icon.
        return QMessageBox::Warning;
    }
}

QWidget* OwnerWindow()
{
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    QWidget* main = AfxGetMainWnd();
    return main && main->isVisible() ? main : nullptr;
}

} // namespace

QMessageBox* AfxCreateMessageBox(const QString& strText, unsigned nType)
{
    auto* box = new QMessageBox(IconOf(nType), AfxGetAppName(), strText, QMessageBox::Ok, OwnerWindow());
    box->setTextFormat(Qt::PlainText);
    return box;
}

int AfxMessageBox(const QString& strText, unsigned nType)
{
    const std::unique_ptr<QMessageBox> box(AfxCreateMessageBox(strText, nType));
    box->exec();
    return IDOK;
}

int AfxMessageBox(unsigned nIDPrompt, unsigned nType)
{
    return AfxMessageBox(AfxLoadString(nIDPrompt), nType);
}
