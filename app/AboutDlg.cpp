#include "app/AboutDlg.h"

#include "app/Resource.h"
#include "platform/Resources.h"
#include "platform/WinApp.h"

#include <QLabel>
#include <QPushButton>

// The version as the About box has always shown it, major.minor ("Quorlin Version 1.0"), from
// the project's version.
const char* const CAboutDlg::kVersionLine = "Quorlin Version " QUORLIN_VERSION_MAJOR_MINOR;
const char* const CAboutDlg::kCopyrightLine = "Copyright (C) 2025";

CAboutDlg::CAboutDlg() : CDialog(IDD_ABOUTBOX)
{
    setWindowTitle(QStringLiteral("About Quorlin"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

    // The layout in dialog units: 235 by 55, the icon on the left, two lines of text, OK on
    // the right.
    auto* icon = new QLabel(this);
    const QIcon appIcon = AfxGetApp() ? AfxGetApp()->m_resources.LoadIcon(IDR_MAINFRAME) : QIcon();
    icon->setPixmap(appIcon.pixmap(32, 32));
    const QRect iconRect = MapDialogRect(QRect(11, 17, 20, 20));
    icon->setGeometry(QRect(iconRect.topLeft(), QSize(32, 32)));

    auto* version = new QLabel(QString::fromLatin1(kVersionLine), this);
    version->setTextFormat(Qt::PlainText);
    version->setGeometry(MapDialogRect(QRect(40, 10, 119, 8)));

    auto* copyright = new QLabel(QString::fromLatin1(kCopyrightLine), this);
    copyright->setTextFormat(Qt::PlainText);
    copyright->setGeometry(MapDialogRect(QRect(40, 25, 119, 8)));

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setDefault(true);
    ok->setGeometry(MapDialogRect(QRect(178, 7, 50, 16)));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    setFixedSize(MapDialogRect(QRect(0, 0, 235, 55)).size());
}
