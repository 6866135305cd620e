/*
 * Runs a dialog modally and scales its layout from dialog units to pixels by the measured size of
 * its current font.
 */
#include "Dialog.h"

#include "MessageBox.h"
#include "WinApp.h"

#include <QFontMetrics>

CDialog::CDialog(unsigned nIDTemplate, QWidget* pParentWnd)
    : QDialog(pParentWnd ? pParentWnd : AfxGetMainWnd()), m_nIDTemplate(nIDTemplate)
{
}

int CDialog::DoModal() { return exec() == QDialog::Accepted ? IDOK : IDCANCEL; }

QRect CDialog::MapDialogRect(const QRect& dialogUnits) const
{
    const QFontMetrics metrics(font());
    const QString alphabet = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    // Width of 52 letters divided by 52 and rounded: 390 pixels give 15, then 16 / 2 = 8 for an
    // average of 7.5.
    const int baseX = (metrics.horizontalAdvance(alphabet) / 26 + 1) / 2;
    const int baseY = metrics.height();
    return QRect(dialogUnits.x() * baseX / 4, dialogUnits.y() * baseY / 8, dialogUnits.width() * baseX / 4,
        dialogUnits.height() * baseY / 8);
}
