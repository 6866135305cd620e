/*
 * Checks changes posted by the page, appends them to the changes file and keeps their combined
 * effect in memory. Post goes from cheap checks to costly ones: the JSON, the file and record, the
 * parsed change, then the record's hash read from disk. Only a change that passes them all reaches
 * the appender, the list and the fold, in that order, under the mutex. Mark and Counts answer from
 * the fold under the same mutex, while Apply works on a copy of the list.
 */
#include "ServeCuration.h"

#include "SampleImages.h"

#include "Apply.h"
#include "JsonLines.h"
#include "RecordHash.h"
#include "SoundRecords.h"

#include "FileName.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace serve {

namespace {

QJsonObject Error(const QString& message) { return QJsonObject {{QStringLiteral("error"), message}}; }

} // namespace

QString CServeCuration::DefaultChangesPath(const QStringList& files)
{
    if (files.isEmpty())
        return QString();
    const QString first = files.front();
    // The folder is tested, not the changes file, which need not exist yet. For "data/a.tcs" that
    // is the absolute path of "data", and the result is "data/a.tcs.changes.jsonl".
    const QByteArray folder = EncodeFileName(QFileInfo(first).absolutePath());
    if (::access(folder.constData(), W_OK) != 0)
        return QString();
    return first + QStringLiteral(".changes.jsonl");
}

CServeCuration::CServeCuration(QStringList files, QString changesPath, QString author)
    : m_files(std::move(files)), m_path(std::move(changesPath)), m_author(std::move(author))
{
    if (m_author.isEmpty())
        m_author = ChangeAuthor();
    // A path whose file does not exist yet is no error: the object starts with no changes, and
    // Post opens the appender with the first change it accepts.
    if (m_path.isEmpty() || !QFileInfo::exists(m_path))
        return;
    m_changes = ReadChangesFile(m_path).changes;
    // The fold is built from the whole list here; later changes are added to it one by one, so
    // list and fold must grow together.
    m_fold = CChangeFold(m_changes);
}

CServeCuration::~CServeCuration() = default;

// The list only grows, so its size serves as the number: two changes read at the start and one
// posted give 3.
size_t CServeCuration::Generation() const
{
    std::lock_guard lock(m_mutex);
    return m_changes.size();
}

CServeCuration::CAnswer CServeCuration::Post(const QByteArray& body, const CServedData& data)
{
    if (!Enabled())
        return {503, Error(QStringLiteral("no changes file: the first file's folder cannot be written; "
                                          "start tcstool serve with --changes C.jsonl"))};
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
    if (!document.isObject())
        return {400, Error(QStringLiteral("not a JSON object: ") + parseError.errorString())};
    QJsonObject change = document.object();
    const QJsonValue file = change.value(QStringLiteral("file"));
    const QJsonValue record = change.value(QStringLiteral("record"));
    // The number must be whole and in range before the cast to int below: 2.5 does not equal its
    // integer form and is refused, as is an id equal to the file count.
    if (!file.isDouble() || file.toDouble() != static_cast<double>(file.toInteger()) || file.toInteger() < 0 ||
        file.toInteger() >= data.FileCount())
        return {404, Error(QStringLiteral("file: not the id of a file served"))};
    if (!record.isDouble() || record.toDouble() != static_cast<double>(record.toInteger()) || record.toInteger() < 1)
        return {400, Error(QStringLiteral("record: a record number from 1"))};
    const int id = static_cast<int>(file.toInteger());
    const std::optional<CFoundSample> found = data.Find(id, record.toInteger());
    if (!found)
        return {404, Error(QStringLiteral("no such record"))};
    if (found->sample.Damaged())
        return {409, Error(QStringLiteral("the record is damaged: apply leaves it out"))};

    // The line as the changes file holds it: the file by its path as given to the server (and
    // so to apply), the author and the time the server's.
    const QString path = data.Path(id);
    // These inserts replace whatever the request sent under the same names, so a client cannot
    // choose the path, the author or the time that is recorded.
    change.insert(QStringLiteral("file"), path);
    change.insert(QStringLiteral("author"), m_author);
    change.insert(QStringLiteral("time"), ChangeTimeNow());
    CChange parsed;
    try {
        // The completed object goes through the changes file's own parser as a single line, so
        // what is appended has passed the same reading that the constructor does at the next
        // start.
        const CChangesRead read =
            ParseChanges(QStringLiteral("request"), QJsonDocument(change).toJson(QJsonDocument::Compact) + '\n');
        if (read.changes.size() != 1)
            return {400, Error(QStringLiteral("one change a request"))};
        parsed = read.changes.front();
    } catch (const CJsonLineError& e) {
        return {400, Error(e.MessageEnglish())};
    }
    // The record is read and hashed before the mutex is taken, so a slow disk does not hold up
    // Mark and Counts.
    const std::optional<CSha256> now = ServedRecordSha256(path, found->sample);
    if (!now)
        return {409, Error(QStringLiteral("the record cannot be read: the file has changed"))};
    // The answer carries the hash as it is now, which tells the page what the record has become.
    if (*now != parsed.sha256)
        return {409, QJsonObject {{QStringLiteral("error"), QStringLiteral("stale: the record has changed since")},
                         {QStringLiteral("sha256"), QString::fromLatin1(Sha256Hex(*now))}}};

    std::lock_guard lock(m_mutex);
    if (!m_appender)
        m_appender = std::make_unique<CChangesAppender>(m_path);
    // The file comes first: when Append throws, the list and the fold are still as they were and
    // do not show a change that was not written.
    m_appender->Append(parsed);
    m_changes.push_back(parsed);
    // The fold is given the change's place in the list, counted from 0: the third change has place
    // 2.
    m_fold.Add(parsed, m_changes.size() - 1);
    return {200, QJsonObject {{QStringLiteral("appended"), QString::fromUtf8(FormatChangeLine(parsed)).trimmed()},
                     {QStringLiteral("changes"), static_cast<qint64>(m_changes.size())}}};
}

CRecordMark CServeCuration::Mark(int file, int64_t record) const
{
    CRecordMark mark;
    // An id outside the served files gives an unmarked record rather than an error. The fold knows
    // files by path, so the id is turned into one first.
    if (file < 0 || file >= m_files.size())
        return mark;
    std::lock_guard lock(m_mutex);
    if (const CFoldedRecord* folded = m_fold.Find(m_files[file], record)) {
        mark.dropped = folded->bDropped;
        mark.flagged = folded->Flagged();
        mark.label = folded->label;
    }
    return mark;
}

QJsonObject CServeCuration::Counts() const
{
    std::lock_guard lock(m_mutex);
    qint64 dropped = 0, relabelled = 0, relined = 0, flagged = 0;
    for (const QString& file : m_fold.Files()) {
        for (const auto& [number, folded] : *m_fold.Records(file)) {
            // Each bool adds 0 or 1. These are records as they stand after all changes, not
            // changes made, and a record both relabelled and flagged counts in both sums.
            dropped += folded.bDropped;
            relabelled += folded.label.has_value();
            relined += folded.lines.has_value();
            flagged += folded.Flagged();
        }
    }
    return QJsonObject {{QStringLiteral("changes"), static_cast<qint64>(m_changes.size())},
        {QStringLiteral("dropped"), dropped}, {QStringLiteral("relabelled"), relabelled},
        {QStringLiteral("relined"), relined}, {QStringLiteral("flagged"), flagged},
        {QStringLiteral("file"), DisplayFileName(m_path)}};
}

// The caller owns the descriptor returned and must close it. The size is set only on success.
int CServeCuration::Apply(uint64_t* size) const
{
    std::vector<CChange> changes;
    {
        std::lock_guard lock(m_mutex);
        // The copy lets posts and marks go on during the long write; a change posted meanwhile is
        // not in this download.
        changes = m_changes;
    }
    // Apply writes a file, whole, through the safe writer: into a folder of its own, which goes
    // as soon as the file is open; the open file is what is sent.
    QTemporaryDir folder;
    if (!folder.isValid())
        throw std::runtime_error("cannot make a temporary folder: " + folder.errorString().toStdString());
    CApplyRequest request;
    request.files = m_files;
    request.output = folder.filePath(QStringLiteral("applied.tcs"));
    request.header = tool::ChosenHeader(QString(), m_files);
    request.inputs = m_files;
    if (Enabled())
        request.inputs << m_path;
    request.bSources = false;
    ApplyChanges(request, changes, CCurationReport {});
    // The file has to be open before the folder is removed at the end of the function: an open
    // descriptor still reads a file whose name is gone.
    const int fd = ::open(EncodeFileName(request.output).constData(), O_RDONLY | O_CLOEXEC);
    struct stat status {};
    if (fd < 0 || ::fstat(fd, &status) != 0) {
        if (fd >= 0)
            ::close(fd);
        throw std::runtime_error("cannot read what apply wrote");
    }
    *size = static_cast<uint64_t>(status.st_size);
    return fd;
}

} // namespace serve
