/*
 * Keeps the window's geometry and its toolbar layout as two Base64 strings in the application's
 * settings, written at closing and read back at the next start.
 */
#include "WindowPlacement.h"

#include "WinApp.h"

#include <QByteArray>
#include <QMainWindow>
#include <QString>

namespace {

const QString kSection = QStringLiteral("Settings");
// Base64 text: the settings file holds text, and Qt's own bytes pass through it unchanged.
const QString kGeometry = QStringLiteral("WindowGeometry");
const QString kState = QStringLiteral("WindowState");

QByteArray Stored(const CWinApp& app, const QString& entry)
{
    // A missing entry gives an empty string, which decodes to an empty array; the caller takes
    // that as nothing stored.
    return QByteArray::fromBase64(app.GetProfileString(kSection, entry, {}).toLatin1());
}

} // namespace

void RestoreWindowPlacement(const CWinApp& app, QMainWindow& window)
{
    const QByteArray geometry = Stored(app, kGeometry);
    if (!geometry.isEmpty())
        window.restoreGeometry(geometry);
    // Qt finds toolbars by their objectName, so they must exist by now and keep the same names
    // from run to run.
    const QByteArray state = Stored(app, kState);
    if (!state.isEmpty())
        window.restoreState(state);
}

void SaveWindowPlacement(CWinApp& app, const QMainWindow& window)
{
    app.WriteProfileString(kSection, kGeometry, QString::fromLatin1(window.saveGeometry().toBase64()));
    app.WriteProfileString(kSection, kState, QString::fromLatin1(window.saveState().toBase64()));
}
