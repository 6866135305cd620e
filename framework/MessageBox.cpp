/*
 * Shows text messages to the user in modal boxes, or writes them to standard error while the
 * application prints from its command line. The overload that takes a string ID loads the text and
 * hands it to the QString overload, which builds the box, runs it and deletes it. Both return IDOK
 * however the box is closed.
 */
#include "MessageBox.h"

#include "Resources.h"
#include "WinApp.h"

#include <QApplication>
#include <QMessageBox>

#include <cerrno>
#include <cstdio>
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
    // An open modal dialog comes before the main window, so that the box belongs to the window the
    // user is working in.
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    QWidget* main = AfxGetMainWnd();
    return main && main->isVisible() ? main : nullptr;
}

} // namespace

QMessageBox* AfxCreateMessageBox(const QString& strText, unsigned nType)
{
    auto* box = new QMessageBox(IconOf(nType), AfxGetAppName(), strText, QMessageBox::Ok, OwnerWindow());
    // Without this Qt could take a text containing tags for rich text and not show it literally.
    box->setTextFormat(Qt::PlainText);
    return box;
}

int AfxMessageBox(const QString& strText, unsigned nType)
{
    if (const CWinApp* pApp = AfxGetApp(); pApp && pApp->m_bPrintingFromCommandLine) {
        // No window to show it over and nobody to press OK: the program would never end.
        const QString line = QString::fromLocal8Bit(program_invocation_short_name) + QStringLiteral(": ") +
            strText + QLatin1Char('\n');
        std::fputs(line.toLocal8Bit().constData(), stderr);
        std::fflush(stderr);
        return IDOK;
    }
    const std::unique_ptr<QMessageBox> box(AfxCreateMessageBox(strText, nType));
    box->exec();
    return IDOK;
}

int AfxMessageBox(unsigned nIDPrompt, unsigned nType)
{
    return AfxMessageBox(AfxLoadString(nIDPrompt), nType);
}
