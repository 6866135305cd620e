#pragma once
// What a list of changes comes to, record by record: for a record, the last drop or restore
// wins, and so do the last relabel and the last lines; flags and notes change no data (they are
// marks for review, kept in order). Records are those of ChangesFile.h: numbered from 1, every
// record of the file counted. There is no op that takes a flag back: a flag of the word
// kClearedFlag does, so a record is flagged while its last flag's word is another.

#include "ChangesFile.h"

#include <QString>
#include <QStringList>

#include <map>
#include <optional>
#include <span>
#include <vector>

/// The flag word that takes a record's flags back.
inline constexpr char kClearedFlag[] = "cleared";

/// The changes made to one record, folded.
struct CFoldedRecord {
    bool bDropped = false; ///< after the last drop or restore
    std::optional<QString> label; ///< the last relabel's label
    std::optional<std::vector<CGroundTruthLine>> lines; ///< the last lines change's lines
    /// Every change naming the record, in order, as indexes into the list folded (flags and
    /// notes among them): the ones to check against the record as it stands.
    std::vector<size_t> changes;
    std::vector<size_t> flags; ///< the flag changes among them
    std::vector<size_t> notes; ///< the note changes among them
    bool bFlagged = false; ///< after the last flag: its word is not kClearedFlag

    /// True while the record's last flag is not kClearedFlag (false with no flag at all).
    bool Flagged() const { return bFlagged; }

    /// True when applying it changes the record's bytes or drops it.
    bool ChangesData() const { return bDropped || label || lines; }
};

class CChangeFold {
public:
    using CRecords = std::map<int64_t, CFoldedRecord>;

    CChangeFold() = default;
    /// Folds `changes` in order; the fold refers to them by index only.
    explicit CChangeFold(std::span<const CChange> changes);
    /// Folds one more change, the one at `index` of the caller's list, after those folded.
    void Add(const CChange& change, size_t index);

    /// The records of the file as the changes name it (the same string), or null.
    const CRecords* Records(const QString& file) const;
    const CFoldedRecord* Find(const QString& file, int64_t record) const;
    /// The files the changes name, each once, in the order first named.
    const QStringList& Files() const { return m_order; }

private:
    std::map<QString, CRecords> m_files;
    QStringList m_order;
};
