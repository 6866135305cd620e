/*
 * Stores settings in a per-user QSettings store, addressed by section and entry. The typed getters
 * fall back to the caller's default, while path names have their own pair of methods because a
 * name may have to be stored as raw bytes. Writes may stay in memory until Flush or until
 * QSettings synchronizes by itself.
 */
#include "Profile.h"

#include "FileName.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

CProfile::CProfile(const QString& strCompany, const QString& strApplication)
    : m_settings(std::make_unique<QSettings>(
          QSettings::NativeFormat, QSettings::UserScope, strCompany, strApplication))
{
}

QString CProfile::Key(const QString& strSection, const QString& strEntry)
{
    // QSettings takes the slash as a group separator, so a section becomes a group and its entries
    // the keys in it.
    return strSection + u'/' + strEntry;
}

int CProfile::GetInt(const QString& strSection, const QString& strEntry, int nDefault) const
{
    bool ok = false;
    const int value = m_settings->value(Key(strSection, strEntry)).toInt(&ok);
    // A missing entry and a text that is no number both leave ok false; a stored 0 is returned as
    // 0.
    return ok ? value : nDefault;
}

QString CProfile::GetString(
    const QString& strSection, const QString& strEntry, const QString& strDefault) const
{
    const QVariant value = m_settings->value(Key(strSection, strEntry));
    return value.canConvert<QString>() && value.isValid() ? value.toString() : strDefault;
}

void CProfile::WriteInt(const QString& strSection, const QString& strEntry, int nValue)
{
    m_settings->setValue(Key(strSection, strEntry), nValue);
}

void CProfile::WriteString(const QString& strSection, const QString& strEntry, const QString& strValue)
{
    if (strValue.isEmpty())
        m_settings->remove(Key(strSection, strEntry));
    else
        m_settings->setValue(Key(strSection, strEntry), strValue);
}

QString CProfile::GetPathName(const QString& strSection, const QString& strEntry) const
{
    const QVariant value = m_settings->value(Key(strSection, strEntry));
    if (value.typeId() == QMetaType::QByteArray)
        return DecodeFileName(value.toByteArray());
    return value.canConvert<QString>() ? value.toString() : QString();
}

void CProfile::WritePathName(const QString& strSection, const QString& strEntry, const QString& strPathName)
{
    const QByteArray bytes = EncodeFileName(strPathName);
    // The name is stored as text only if decoding its bytes as UTF-8 gives the same string back. A
    // lone byte 0xE9 would decode to U+FFFD, so such a name goes in as a QByteArray, the type
    // GetPathName checks for.
    if (strPathName.isEmpty() || QString::fromUtf8(bytes) == strPathName)
        WriteString(strSection, strEntry, strPathName);
    else
        m_settings->setValue(Key(strSection, strEntry), bytes);
}

void CProfile::Flush() { m_settings->sync(); }

bool CProfile::DeleteAll(QString* pError)
{
    m_settings->clear();
    // The cleared state is written out before the file is removed; a change still pending could
    // make QSettings create the file again later.
    m_settings->sync();
    const QFileInfo file(m_settings->fileName());
    if (file.exists() && !QFile::remove(file.filePath())) {
        if (pError)
            *pError = QCoreApplication::translate("CProfile", "%1 cannot be deleted").arg(file.filePath());
        return false;
    }
    // rmdir removes the company's folder only while it holds no other application's settings.
    QDir().rmdir(file.path());
    return true;
}
