#pragma once
// The program's settings: one QSettings store named after the company key and the
// application, with sections and entries as the program names them. A store that cannot be
// read or parsed gives the defaults; nothing here stops the program.

#include <QSettings>
#include <QString>

#include <memory>

class CProfile {
public:
    CProfile(const QString& strCompany, const QString& strApplication);

    int GetInt(const QString& strSection, const QString& strEntry, int nDefault) const;
    QString GetString(
        const QString& strSection, const QString& strEntry, const QString& strDefault = {}) const;
    void WriteInt(const QString& strSection, const QString& strEntry, int nValue);
    /// Writes the string; an empty string removes the entry.
    void WriteString(const QString& strSection, const QString& strEntry, const QString& strValue);
    /// A file's name: kept as text while it is valid UTF-8, else as its bytes (the store's
    /// text would turn the stray bytes into U+FFFD and so name another file). Reads both.
    QString GetPathName(const QString& strSection, const QString& strEntry) const;
    /// Writes the name; an empty name removes the entry.
    void WritePathName(const QString& strSection, const QString& strEntry, const QString& strPathName);
    /// Writes what was changed to the store now.
    void Flush();

    /// Removes every setting of the application, its file, and the company's folder when that
    /// holds nothing else. False with the reason in *pError when the file stays.
    bool DeleteAll(QString* pError);

    QString FileName() const { return m_settings->fileName(); }

private:
    static QString Key(const QString& strSection, const QString& strEntry);

    std::unique_ptr<QSettings> m_settings;
};
