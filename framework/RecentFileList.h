#pragma once
// The recent-file list: full paths, the most recent first, at most m_nSize of them. It is
// kept in the profile as entries File1, File2, ... of its section and shown in the File menu
// in place of its placeholder item, as "&1 name", "&2 name", ...

#include <QString>
#include <QStringList>

class CCmdUI;
class CProfile;

class CRecentFileList {
public:
    CRecentFileList(const QString& strSection, const QString& strEntryFormat, int nSize);

    /// Puts the file at the top; a file already in the list moves there. Relative paths are
    /// made absolute.
    void Add(const QString& strPathName);
    void Remove(int nIndex);
    /// Removes the file wherever it is in the list.
    void Remove(const QString& strPathName);

    int GetSize() const { return m_nSize; }
    int GetCount() const { return static_cast<int>(m_files.size()); }
    QString operator[](int nIndex) const { return m_files.value(nIndex); }

    void ReadList(const CProfile& profile);
    /// Writes the whole list: an entry for each file and none for the places left empty.
    void WriteList(CProfile& profile) const;

    /// The text of the menu item of file nIndex: its number, then the name relative to the
    /// current folder where it lies inside it, shown as DisplayFileName shows it (stray bytes
    /// as \xHH), shortened to 30 characters, with '&' doubled.
    QString MenuText(int nIndex) const;

    /// Puts the items of the list into the menu in place of the placeholder item of
    /// pCmdUI (the first recent-file command), or shows the placeholder grayed while the
    /// list is empty.
    void UpdateMenu(CCmdUI* pCmdUI);

    static constexpr int kMaxDisplayLength = 30;

private:
    QString m_strSection;
    QString m_strEntryFormat;
    int m_nSize;
    QStringList m_files;
    QString m_strPlaceholderText;
};

/// The path shortened to at most nMaxLength characters by putting "..." in place of the
/// folders nearest the root; a file's own name longer than that is shown alone, with "..." in
/// place of its middle.
QString AfxAbbreviateName(const QString& strPath, int nMaxLength);
