#pragma once
// Messages to the user. Every message box of the program goes through AfxMessageBox: the
// caption is always the application's name, and an OK box that names no icon gets the
// exclamation icon.

#include <QString>

class QMessageBox;

enum : unsigned {
    MB_OK = 0x0000,
    MB_ICONHAND = 0x0010,
    MB_ICONSTOP = MB_ICONHAND,
    MB_ICONQUESTION = 0x0020,
    MB_ICONEXCLAMATION = 0x0030,
    MB_ICONASTERISK = 0x0040,
    MB_ICONINFORMATION = MB_ICONASTERISK,
    MB_ICONMASK = 0x00F0,
};

enum : int { IDOK = 1, IDCANCEL = 2 };

/// Shows the message modally over the main window and returns the button chosen (IDOK). While
/// the program prints from its command line (/p, /pt) the message goes to standard error instead.
int AfxMessageBox(const QString& strText, unsigned nType = MB_OK);
/// The same with the text of string nIDPrompt.
int AfxMessageBox(unsigned nIDPrompt, unsigned nType = MB_OK);

/// Builds the box that AfxMessageBox shows, without showing it.
QMessageBox* AfxCreateMessageBox(const QString& strText, unsigned nType);
