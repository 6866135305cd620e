#include "QtSharedSettings.h"

#include <QFileInfo>
#include <QSettings>

namespace {

// Never a folder, whoever runs the program: nothing can be read or made under it.
const char kNowhere[] = "/dev/null";

const QString kQtOrganization = QStringLiteral("QtProject");

} // namespace

CQtSharedSettingsOff::CQtSharedSettingsOff()
    : m_strUserFolder(
          QFileInfo(QSettings(QSettings::NativeFormat, QSettings::UserScope, kQtOrganization).fileName())
              .path())
{
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromLatin1(kNowhere));
}

CQtSharedSettingsOff::~CQtSharedSettingsOff()
{
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_strUserFolder);
}
