#include "AboutDlg.h"

#include "Resource.h"
#include "Resources.h"
#include "WinApp.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>

CAboutDlg::CAboutDlg() : CDialog(IDD_ABOUTBOX)
{
    setWindowTitle(QCoreApplication::translate("CAboutDlg", "About Quorlin"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

    // The layout in dialog units: 235 by 55, the icon on the left, two lines of text, OK on
    // the right.
    auto* icon = new QLabel(this);
    const QIcon appIcon = AfxGetApp() ? AfxGetApp()->m_resources.LoadIcon(IDR_MAINFRAME) : QIcon();
    icon->setPixmap(appIcon.pixmap(32, 32));
    const QRect iconRect = MapDialogRect(QRect(11, 17, 20, 20));
    icon->setGeometry(QRect(iconRect.topLeft(), QSize(32, 32)));

    // The version as the About box has always shown it, major.minor ("Quorlin Version 1.0"),
    // from the project's version.
    auto* version = new QLabel(QCoreApplication::translate("CAboutDlg", "Quorlin Version %1")
                                   .arg(QStringLiteral(QUORLIN_VERSION_MAJOR_MINOR)),
        this);
    version->setTextFormat(Qt::PlainText);
    version->setGeometry(MapDialogRect(QRect(40, 10, 119, 8)));

    auto* copyright = new QLabel(QCoreApplication::translate("CAboutDlg", "Copyright (C) 2025"), this);
    copyright->setTextFormat(Qt::PlainText);
    copyright->setGeometry(MapDialogRect(QRect(40, 25, 119, 8)));

    auto* ok = new QPushButton(QCoreApplication::translate("CAboutDlg", "OK"), this);
    ok->setDefault(true);
    ok->setGeometry(MapDialogRect(QRect(178, 7, 50, 16)));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    setFixedSize(MapDialogRect(QRect(0, 0, 235, 55)).size());
}
