#pragma once
// Curation from the served page: a change posted by the page is checked against the record as
// it stands (its SHA-256), completed with its author and time and appended to the changes file,
// naming the file by its path as tcstool apply takes it. What the changes come to marks the
// grid, and what apply would write can be downloaded. The changes file, its reading and
// writing, the record hash and apply are the curation library's; nothing is done here twice.

#include "ChangeFold.h"
#include "ChangesFile.h"
#include "ServedData.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace serve {

/// What the changes made so far say of a record.
struct CRecordMark {
    bool dropped = false;
    bool flagged = false;
    std::optional<QString> label; ///< relabelled to this
};

class CServeCuration {
public:
    /// `files`: the served files' paths, as given; `changesPath` empty when there is no place for
    /// changes. Reads the changes file when it exists already: CJsonLineError or CFileException
    /// when it cannot be read.
    CServeCuration(QStringList files, QString changesPath, QString author);
    ~CServeCuration();

    /// The changes file that --changes names, or FILE.tcs.changes.jsonl beside the first file
    /// when its folder can be written; empty otherwise.
    static QString DefaultChangesPath(const QStringList& files);

    bool Enabled() const { return !m_path.isEmpty(); }
    const QString& ChangesPath() const { return m_path; }

    struct CAnswer {
        int status = 200;
        QJsonObject body;
    };
    /// One change as the page posts it: op, file (the id), record, sha256 and what the op takes
    /// (label, flag, text, lines, reason). 409 when the record has changed since.
    CAnswer Post(const QByteArray& body, const CServedData& data);

    CRecordMark Mark(int file, int64_t record) const;
    /// How many changes, and the records dropped, relabelled, re-lined and flagged.
    QJsonObject Counts() const;
    /// A number that changes with every change appended (for caches of what the marks filter).
    size_t Generation() const;

    /// What tcstool apply would write for the served files and the changes: an open, unnamed
    /// file of it and its size. Throws CChangesRefused, CFileException or std::runtime_error.
    int Apply(uint64_t* size) const;

private:
    QStringList m_files;
    QString m_path;
    QString m_author;
    mutable std::mutex m_mutex;
    std::vector<CChange> m_changes;
    CChangeFold m_fold;
    std::unique_ptr<CChangesAppender> m_appender;
};

} // namespace serve
