/*
 * Turns JSON Lines text into one sorted list of predictions whose texts lie end to end in a single
 * string. ReadPredictions loads the file and hands it to ParsePredictions, which cuts it into
 * chunks of whole lines, parses them side by side, then joins, sorts and looks for repeats on the
 * calling thread. The threads share the input bytes and the file list, which they do not change;
 * each writes to its own chunk. A refused line is kept until the end, because a repeat on an
 * earlier line, which shows only after sorting, takes its place.
 */
#include "Predictions.h"

#include "File.h"
#include "FileName.h"
#include "Translation.h"

#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <optional>
#include <thread>

namespace {

/// The largest record number a JSON number holds exactly.
constexpr int64_t kMaxRecord = int64_t{1} << 53;

std::optional<std::pair<dev_t, ino_t>> FileIdentity(const QString& path)
{
    struct stat st;
    // stat follows symbolic links, so two paths that lead to one file give the same pair of device
    // and inode; none when the file cannot be reached.
    if (::stat(EncodeFileName(path).constData(), &st) != 0)
        return std::nullopt;
    return std::pair{st.st_dev, st.st_ino};
}

/// Which of the data set's files a prediction's "file" names: the same path string, or the
/// same file. Each name is looked up once.
class CFileMatcher {
public:
    explicit CFileMatcher(const QStringList& files) : m_files(files)
    {
        for (const QString& file : files)
            m_identities.push_back(FileIdentity(file));
    }

    // An equal string wins over an equal identity: with files "a" and "b", where "b" is a link to
    // "a", the name "b" gives 1 although both are one file, while "./a" gives 0.
    uint32_t Find(const QString& name)
    {
        const auto known = m_found.constFind(name);
        if (known != m_found.cend())
            return *known;
        uint32_t found = kOtherFile;
        const qsizetype same = m_files.indexOf(name);
        if (same >= 0) {
            found = static_cast<uint32_t>(same);
        } else if (const auto identity = FileIdentity(name)) {
            // `identity` holds a value here, so a data set file that could not be looked up (none)
            // does not match.
            const auto it = std::find(m_identities.begin(), m_identities.end(), identity);
            if (it != m_identities.end())
                found = static_cast<uint32_t>(it - m_identities.begin());
        }
        m_found.insert(name, found);
        return found;
    }

private:
    // A reference, so the list must outlive the matcher.
    const QStringList& m_files;
    std::vector<std::optional<std::pair<dev_t, ino_t>>> m_identities;
    QHash<QString, uint32_t> m_found;
};

[[noreturn]] void Refuse(int64_t line, const char* english)
{
    throw CPredictionError(line, QString::fromLatin1(english), Translate("Predictions", english));
}

/// One range of lines, parsed on a thread of its own.
struct CChunk {
    std::string_view bytes;
    int64_t nFirstLine = 1;
    std::vector<CPrediction> items;
    std::u32string text;
    std::exception_ptr failure; ///< the first line refused
};

// Fills the chunk up to its first refused line and stops there; the predictions before it stay,
// since the search for repeats still needs them.
void ParseChunk(CChunk& chunk, const QStringList& files)
{
    CFileMatcher matcher(files);
    const QString fileKey = QStringLiteral("file"), recordKey = QStringLiteral("record"),
                  textKey = QStringLiteral("text"), scoreKey = QStringLiteral("score");
    int64_t line = chunk.nFirstLine;
    std::string_view rest = chunk.bytes;
    try {
        for (; !rest.empty(); ++line) {
            const size_t end = std::min(rest.find('\n'), rest.size());
            std::string_view bytes = rest.substr(0, end);
            // The newline goes too; a last line without one has end == rest.size(), so the count
            // is held to what is left.
            rest.remove_prefix(std::min(end + 1, rest.size()));
            if (bytes.find_first_not_of(" \t\r") == std::string_view::npos)
                continue;
            QJsonParseError error;
            const QJsonDocument document = QJsonDocument::fromJson(
                QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size())), &error);
            if (error.error != QJsonParseError::NoError)
                Refuse(line, QT_TRANSLATE_NOOP("Predictions", "not a JSON value"));
            if (!document.isObject())
                Refuse(line, QT_TRANSLATE_NOOP("Predictions", "not a JSON object"));
            const QJsonObject object = document.object();
            CPrediction p;
            p.nLine = line;

            const QJsonValue record = object.value(recordKey);
            if (record.isUndefined())
                Refuse(line, QT_TRANSLATE_NOOP("Predictions", "no \"record\""));
            // toInteger gives the 0 for a number that is not whole, so 2.5 ends in the refusal
            // below, as the string "7" does, while 3.0 is taken as 3.
            p.nRecord = record.isDouble() ? record.toInteger(0) : 0;
            if (p.nRecord < 1 || p.nRecord > kMaxRecord)
                Refuse(line, QT_TRANSLATE_NOOP("Predictions", "\"record\" is not a whole number from 1"));

            const QJsonValue text = object.value(textKey);
            if (text.isUndefined())
                Refuse(line, QT_TRANSLATE_NOOP("Predictions", "no \"text\""));
            if (!text.isString())
                Refuse(line, QT_TRANSLATE_NOOP("Predictions", "\"text\" is not a string"));
            // Counted in code points, so a character that takes two UTF-16 units in the QString
            // counts once.
            const std::u32string characters = text.toString().toStdU32String();
            if (characters.size() > kMaxPredictionLength)
                Refuse(line, QT_TRANSLATE_NOOP("Predictions", "\"text\" is longer than 10000 characters"));
            // An offset within this chunk's text until the join adds the chunk's base. Should the
            // cast wrap, the total is over UINT32_MAX as well and the join throws.
            p.nTextStart = static_cast<uint32_t>(chunk.text.size());
            p.nTextLength = static_cast<uint32_t>(characters.size());
            chunk.text += characters;

            const QJsonValue score = object.value(scoreKey);
            if (score.isDouble()) {
                p.bHasScore = true;
                p.score = score.toDouble();
            } else if (!score.isUndefined() && !score.isNull()) {
                Refuse(line, QT_TRANSLATE_NOOP("Predictions", "\"score\" is not a number"));
            }

            const QJsonValue file = object.value(fileKey);
            if (file.isUndefined() || file.isNull()) {
                if (files.size() > 1)
                    Refuse(line,
                        QT_TRANSLATE_NOOP(
                            "Predictions", "no \"file\", which is needed where several files are given"));
                p.nFile = files.isEmpty() ? kOtherFile : 0;
            } else if (!file.isString()) {
                Refuse(line, QT_TRANSLATE_NOOP("Predictions", "\"file\" is not a string"));
            } else {
                p.nFile = matcher.Find(file.toString());
                if (p.nFile == kOtherFile)
                    p.otherFile = file.toString();
            }
            chunk.items.push_back(std::move(p));
        }
    } catch (...) {
        // Kept for the calling thread to rethrow: an exception that leaves a std::thread's
        // function ends the program.
        chunk.failure = std::current_exception();
    }
}

// kOtherFile is the largest number, so files outside the data set come last, by path. The line as
// the last key puts repeats of a record side by side, earliest first, which the search for repeats
// relies on.
bool Before(const CPrediction& a, const CPrediction& b)
{
    if (a.nFile != b.nFile)
        return a.nFile < b.nFile;
    if (a.nFile == kOtherFile && a.otherFile != b.otherFile)
        return a.otherFile < b.otherFile;
    if (a.nRecord != b.nRecord)
        return a.nRecord < b.nRecord;
    return a.nLine < b.nLine;
}

} // namespace

CPredictionError::CPredictionError(int64_t line, const QString& english, const QString& shown)
    : std::invalid_argument(QStringLiteral("line %1: %2").arg(line).arg(english).toStdString()),
      m_nLine(line), m_shown(Translate("Predictions", "line %1: %2").arg(line).arg(shown))
{
}

CPredictions ParsePredictions(std::string_view bytes, const QStringList& files, int threads)
{
    // Chunks of whole lines, about as many bytes each, parsed side by side.
    const size_t count = bytes.size() < (size_t{1} << 20) ? 1 : static_cast<size_t>(std::max(1, threads));
    std::vector<CChunk> chunks(count);
    size_t from = 0;
    int64_t line = 1;
    for (size_t k = 0; k < count; ++k) {
        // The target is an even share of the bytes, moved on to the next line end. One long line
        // may run past the following targets; max(from, ...) then keeps `to` from falling behind
        // `from`. With 2 MiB in two chunks the target is 1048576, and a next newline at 1048600
        // ends the first chunk at 1048601.
        size_t to = k + 1 == count ? bytes.size() : std::max(from, bytes.size() / count * (k + 1));
        if (to < bytes.size()) {
            const size_t newline = bytes.find('\n', to);
            to = newline == std::string_view::npos ? bytes.size() : newline + 1;
        }
        chunks[k].bytes = bytes.substr(from, to - from);
        chunks[k].nFirstLine = line;
        // Counting newlines here, before the parsing starts, lets each chunk number its lines as
        // in the whole file.
        line += std::count(chunks[k].bytes.begin(), chunks[k].bytes.end(), '\n');
        from = to;
    }
    std::vector<std::thread> workers;
    for (size_t k = 1; k < count; ++k)
        workers.emplace_back([&chunks, &files, k] { ParseChunk(chunks[k], files); });
    ParseChunk(chunks[0], files);
    for (std::thread& worker : workers)
        worker.join();

    // The first chunk that refused a line holds the first line refused.
    std::optional<CPredictionError> refused;
    for (CChunk& chunk : chunks) {
        if (!chunk.failure)
            continue;
        try {
            std::rethrow_exception(chunk.failure);
        } catch (const CPredictionError& e) {
            refused = e;
        }
        break; // anything else (out of memory) goes on up from the rethrow
    }

    CPredictions predictions;
    size_t items = 0, characters = 0;
    for (const CChunk& chunk : chunks) {
        items += chunk.items.size();
        characters += chunk.text.size();
    }
    // Text offsets are 32 bits wide, so the total is checked before a base is added to them.
    if (characters > UINT32_MAX)
        throw std::length_error("predictions of more than 2^32 characters");
    predictions.items.reserve(items);
    predictions.text.reserve(characters);
    for (CChunk& chunk : chunks) {
        const uint32_t base = static_cast<uint32_t>(predictions.text.size());
        predictions.text += chunk.text;
        for (CPrediction& p : chunk.items) {
            // A text at 30 in a chunk whose base is 120 is at 150 in the joined string.
            p.nTextStart += base;
            predictions.items.push_back(std::move(p));
        }
        chunk = CChunk();
    }
    // Usually written in file order already.
    if (!std::is_sorted(predictions.items.begin(), predictions.items.end(), Before))
        std::sort(predictions.items.begin(), predictions.items.end(), Before);

    // A second prediction for a record: the one on the later line is refused, unless an earlier
    // line was refused already.
    const CPrediction* second = nullptr;
    const CPrediction* first = nullptr;
    for (size_t k = 1; k < predictions.items.size(); ++k) {
        const CPrediction& a = predictions.items[k - 1];
        const CPrediction& b = predictions.items[k];
        if (a.nFile == b.nFile && a.nRecord == b.nRecord &&
            (a.nFile != kOtherFile || a.otherFile == b.otherFile) && (!second || b.nLine < second->nLine)) {
            second = &b;
            first = &a;
        }
    }
    if (second && (!refused || second->nLine < refused->Line())) {
        const QString name =
            DisplayFileName(second->nFile == kOtherFile ? second->otherFile : files[second->nFile]);
        const char* english = QT_TRANSLATE_NOOP(
            "Predictions", "a second prediction for record %1 of %2 (the first is on line %3)");
        refused.emplace(second->nLine,
            QString::fromLatin1(english).arg(second->nRecord).arg(name).arg(first->nLine),
            Translate("Predictions", english).arg(second->nRecord).arg(name).arg(first->nLine));
    }
    if (refused)
        throw *refused;
    return predictions;
}

CPredictions ReadPredictions(const QString& path, const QStringList& files, int threads)
{
    CFile file;
    CFileException error;
    if (!file.Open(path, CFile::modeRead, &error))
        throw error;
    const uint64_t length = file.GetLength();
    if (length > static_cast<uint64_t>(PTRDIFF_MAX))
        throw std::bad_alloc();
    std::string bytes(static_cast<size_t>(length), '\0');
    size_t done = 0;
    while (done < bytes.size()) {
        // Read takes an unsigned count, so a part is held to 1 GiB; after a short read the loop
        // goes on from `done`.
        const unsigned n = file.Read(bytes.data() + done,
            static_cast<unsigned>(std::min<size_t>(bytes.size() - done, size_t{1} << 30)));
        if (n == 0)
            break; // the file became shorter: what it holds now is read
        done += n;
    }
    bytes.resize(done);
    return ParsePredictions(bytes, files, threads);
}
