#pragma once
// The changes file: JSON Lines, appended to, one change a line, each naming a record of a TCS
// file by its file, its record number and the SHA-256 of its bytes when the change was made:
//
//   {"op": "drop"|"restore"|"relabel"|"lines"|"flag"|"note", "file": PATH, "record": N,
//    "sha256": HEX, "label": TEXT, "lines": [[x1, y1, x2, y2], ...], "flag": WORD, "text": TEXT,
//    "author": NAME, "time": "YYYY-MM-DDTHH:MM:SSZ", "reason": TEXT}
//
// `label` belongs to relabel, `lines` to lines, `flag` to flag, `text` to note; author, time and
// reason may be left out. Record numbers count from 1 every record of the file in file order,
// sound or damaged, as the reader counts them and as tcstool's messages and --records give them.
// An undo is the inverse change appended: no line is ever taken out. This is the one reader and
// writer of the file, used by tcstool, the viewer, the served page and Python.

#include "RecordHash.h"
#include "TcsSample.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

enum class CChangeOp { Drop, Restore, Relabel, Lines, Flag, Note };

/// "drop", "restore", ...; and back (false for a word that is none of them).
const char* ChangeOpName(CChangeOp op);
bool ParseChangeOp(const QString& name, CChangeOp* op);

struct CChange {
    CChangeOp op = CChangeOp::Note;
    QString file; ///< the TCS file, as the change names it
    int64_t nRecord = 0; ///< from 1, every record counted
    CSha256 sha256{}; ///< of the record's bytes when the change was made
    QString label; ///< relabel: the new label as text (as shown, or with ASCII for single-byte units)
    std::vector<CGroundTruthLine> lines; ///< lines: the new lines, x1, y1, x2, y2
    QString flag; ///< flag: one word
    QString text; ///< note: free text
    QString author; ///< empty when not given
    QString time; ///< "YYYY-MM-DDTHH:MM:SSZ"; empty when not given
    QString reason; ///< empty when not given
    /// The line of the changes file it was read from, from 1; 0 for a change made here.
    int64_t nLine = 0;
};

/// The most a relabel's label may hold, in characters, and a lines change, in lines.
constexpr int kMaxChangeLabelCharacters = 25;
constexpr int kMaxChangeLines = 20;
/// The longest flag word.
constexpr int kMaxFlagLength = 64;

/// What a changes file held.
struct CChangesRead {
    std::vector<CChange> changes; ///< in the order of the file
    /// The last line when it lacked its newline and did not read (a crash while it was being
    /// appended): left out. 0 when there was none.
    int64_t nCutLastLine = 0;
};

/// Reads a changes file, every field checked: a line that is not a valid change throws
/// CJsonLineError with its line number (nothing of the file is taken then); a file that cannot
/// be read throws CFileException. A relabel's label must be one the format can hold
/// (LabelProblem), a lines change at most 20 lines of coordinates 0 to 65535.
CChangesRead ReadChangesFile(const QString& path);

/// The same for changes held in memory as the lines of a changes file; `name` names them in
/// messages.
CChangesRead ParseChanges(const QString& name, const QByteArray& lines);

/// The change as its line of a changes file, newline included. Keys in the order above; author,
/// time and reason only when they are not empty.
QByteArray FormatChangeLine(const CChange& change);

/// Writes `changes` as a new changes file, whole or not at all (through the safe writer);
/// inputs: files read that it may not be written over.
void WriteChangesFile(const QString& target, std::span<const CChange> changes, const QStringList& inputs = {});

/// Appends changes to a changes file (made when missing), each line whole: the line goes to the
/// file in one write and to the disk before Append returns, so a crash loses at most the line
/// being written. A cut-off last line left by such a crash is taken away first (it was never a
/// change); a last line that reads but lacks its newline gets it. Processes appending to the
/// same file at once take turns (an exclusive lock on it for each append).
class CChangesAppender {
public:
    /// Opens (or makes) the file: a symbolic link, or anything but a regular file, is refused
    /// (CFileWriteException), as the safe writer refuses them.
    explicit CChangesAppender(const QString& path);
    ~CChangesAppender();
    CChangesAppender(const CChangesAppender&) = delete;
    CChangesAppender& operator=(const CChangesAppender&) = delete;

    /// Fills in author and time where they are empty (ChangeAuthor, ChangeTimeNow) and appends.
    void Append(CChange change);
    /// The same for several changes, in one write and one flush to the disk.
    void Append(std::span<const CChange> changes);

    const QString& Path() const { return m_path; }

private:
    QString m_path;
    int m_fd = -1;
};

/// The user's login name, as the tools fill in `author`.
QString ChangeAuthor();
/// Now, as "YYYY-MM-DDTHH:MM:SSZ".
QString ChangeTimeNow();
/// True for "YYYY-MM-DDTHH:MM:SSZ" naming a real time.
bool IsChangeTime(const QString& time);
