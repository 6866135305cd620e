#pragma once
// Where the user left each of the last files opened: the page and the zoom shown then, with
// the file's length and time of last writing, so that a file opened again comes back at that
// place only while it is still the same file. The newest place first, at most kMaxFiles.

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

/// What tells a file's version apart: its length and the time it was last written.
struct CFileVersion {
    int64_t nLength = 0;
    int64_t nModifiedNs = 0; ///< nanoseconds since the epoch
    bool operator==(const CFileVersion&) const = default;
};

/// The version of the file the name now leads to (links followed); none when there is no
/// file of that name or it cannot be asked about.
std::optional<CFileVersion> FileVersionOf(const QString& strPathName);

struct CFilePlace {
    QString strPathName; ///< absolute, as AbsoluteFileName makes it
    CFileVersion version; ///< of the file when it was left
    int32_t nPage = 1;
    int nZoomPercent = 100;
};

class CFilePlaces {
public:
    static constexpr int kMaxFiles = 50;

    /// Keeps the place as the newest, in place of one kept before for the same file. Beyond
    /// kMaxFiles the oldest place at a first page goes, or the oldest of all when every place
    /// is further in. A page below 1 is not kept.
    void Remember(const CFilePlace& place);
    /// The place kept for the file, while the file is still of the version it was left at.
    std::optional<CFilePlace> Find(const QString& strPathName, const CFileVersion& version) const;

    const std::vector<CFilePlace>& Places() const { return m_places; }

    /// The numbers of a place as one line of text ("length modified page zoom"), for the
    /// settings, and back; nullopt for a text that is not four such numbers or holds a page
    /// below 1.
    static QString NumbersText(const CFilePlace& place);
    static std::optional<CFilePlace> FromText(const QString& strPathName, const QString& strNumbers);

private:
    std::vector<CFilePlace> m_places;
};
