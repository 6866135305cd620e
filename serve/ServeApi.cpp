/*
 * Answers the requests for the page, its JSON and its pictures. Handle asks the access policy
 * first, then Route picks a method by path and HTTP method, and that method builds its answer from
 * the indexed data, the recorded changes and the predictions. Arguments that cannot be understood
 * travel as exceptions up to Route, which turns them into a 400 with a JSON message. Pictures go
 * through Picture, which can answer from an ETag without drawing anything. While files are still
 * being read, a sample or page not found yet is answered with 503 instead of 404.
 */
#include "ServeApi.h"

#include "SampleImages.h"

#include "Apply.h"
#include "RecordHash.h"

#include "StatsJson.h"
#include "StatsPlot.h"

#include "FileName.h"
#include "LabelText.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <sys/stat.h>

#include <stdexcept>

namespace serve {

namespace {

/// The page's own files, built into the program: request path, resource, content type.
struct CPageFile {
    const char* path;
    const char* resource;
    const char* type;
};
// Request paths are compared with these as a whole and do not become part of a resource name: "/"
// gives the page, while "/index.html" matches no entry.
constexpr CPageFile kPageFiles[] = {
    {"/", ":/serve/index.html", "text/html; charset=utf-8"},
    {"/app.js", ":/serve/app.js", "text/javascript; charset=utf-8"},
    {"/style.css", ":/serve/style.css", "text/css; charset=utf-8"},
};

/// A whole number written with digits only (no sign, no spaces), below 10^15; -1 otherwise.
int64_t ParseId(const QByteArray& text)
{
    // Fifteen digits reach at most 999,999,999,999,999, so the sum below cannot overflow, and a
    // JSON reader that keeps numbers as doubles still holds such an id exactly. Leading zeros are
    // accepted: "007" is 7.
    if (text.isEmpty() || text.size() > 15)
        return -1;
    int64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return -1;
        // For "42" the value goes from 0 to 4 and then to 4 * 10 + 2 = 42.
        value = value * 10 + (c - '0');
    }
    return value;
}

CHttpResponse JsonAnswer(const QJsonObject& object, int status = 200)
{
    return CHttpResponse::Json(QJsonDocument(object).toJson(QJsonDocument::Compact), status);
}

CHttpResponse JsonError(int status, const QString& message)
{
    return JsonAnswer(QJsonObject {{QStringLiteral("error"), message}}, status);
}

// The fields that a sample has both in lists and in its details. The label is given twice, as
// hexadecimal digits and as readable text. The casts to qint64 choose one QJsonValue constructor,
// where an int64_t that is a long would fit several.
QJsonObject SampleJson(const CFoundSample& found)
{
    const CServedSample& s = found.sample;
    const size_t n = found.label.size();
    return QJsonObject {{QStringLiteral("file"), found.file}, {QStringLiteral("record"), static_cast<qint64>(s.nRecord)},
        {QStringLiteral("width"), s.nWidth}, {QStringLiteral("height"), s.nHeight},
        {QStringLiteral("line_count"), s.nLineCount},
        {QStringLiteral("label"), QString::fromStdString(LabelToHex(found.label.data(), n))},
        {QStringLiteral("text"), LabelToText(found.label.data(), n)}, {QStringLiteral("damaged"), s.Damaged()}};
}

QJsonObject ProblemJson(const CTcsProblem& p)
{
    return QJsonObject {{QStringLiteral("record"), static_cast<qint64>(p.nRecord)},
        {QStringLiteral("offset"), static_cast<qint64>(p.nOffset)}, {QStringLiteral("what"), p.strWhat}};
}

/// What the file is now: when it is another file, or has been written to, its pictures differ.
QByteArray FileTag(const QString& path)
{
    struct stat status {};
    // The program's version is part of the identity, so a browser does not go on using pictures
    // that another version drew.
    QByteArray identity = QByteArrayLiteral(QUORLIN_VERSION) + '\n' + EncodeFileName(path) + '\n';
    // When stat fails, the tag rests on the version and the path alone. Device and inode tell a
    // replaced file from the one before it, size and time a file that was written to.
    if (::stat(EncodeFileName(path).constData(), &status) == 0)
        identity += QByteArray::number(static_cast<qulonglong>(status.st_dev)) + ' ' +
            QByteArray::number(static_cast<qulonglong>(status.st_ino)) + ' ' +
            QByteArray::number(static_cast<qlonglong>(status.st_size)) + ' ' +
            QByteArray::number(static_cast<qlonglong>(status.st_mtim.tv_sec)) + '.' +
            QByteArray::number(static_cast<qlonglong>(status.st_mtim.tv_nsec));
    // Twenty hexadecimal digits, 80 bits of the hash, contain no quote or comma and can stand
    // inside an ETag as they are.
    return QCryptographicHash::hash(identity, QCryptographicHash::Sha256).toHex().left(20);
}

/// The filters of tcstool select from the address's arguments (q is --label-matches, has
/// --label-has, label_length --label-length). std::invalid_argument for a value they refuse.
tool::CSampleFilter FilterOf(const QHash<QByteArray, QByteArray>& arguments)
{
    tool::CSampleFilter filter;
    // An argument that was not sent reads as empty text, so "width=" and no width at all both mean
    // no filter.
    const auto argument = [&](const char* name) { return QString::fromUtf8(arguments.value(name)); };
    if (!argument("q").isEmpty())
        filter.SetLabelMatches(argument("q"));
    if (!argument("has").isEmpty())
        filter.SetLabelHas(argument("has"));
    if (!argument("records").isEmpty())
        filter.records = tool::ParseRecordRanges(argument("records"));
    // Pairs each argument with the member it fills. A range whose argument is empty stays unset.
    const std::pair<const char*, std::optional<tool::CNumberRange>*> ranges[] = {{"width", &filter.width},
        {"height", &filter.height}, {"lines", &filter.lines}, {"label_length", &filter.labelLength}};
    // The name handed on is the option's spelling: "label_length" becomes "label-length".
    for (const auto& [name, range] : ranges)
        if (!argument(name).isEmpty())
            *range = tool::ParseSizeRange(QString::fromLatin1(name).replace(QLatin1Char('_'), QLatin1Char('-')),
                argument(name));
    return filter;
}

} // namespace

/// The select filters from the address's arguments, as tcstool select takes them as options.
CSampleQuery CServeApi::ParseQuery(const CHttpRequest& request) const
{
    // The query gathers its conditions in three forms: plain filters, a keep function for
    // conditions that need the changes or the predictions, and a key, the text that tells one
    // selection from another.
    CSampleQuery query;
    const auto argument = [&](const char* name) { return QString::fromUtf8(request.query.value(name)); };
    if (request.query.contains("file")) {
        // The minimum is taken before the cast: 3000000000 becomes 2147483647 instead of a
        // negative int. Text that is no number, also an empty "file=", gives -1 and is refused
        // below.
        query.file = static_cast<int>(std::min<int64_t>(ParseId(request.query.value("file")), INT32_MAX));
        if (query.file < 0)
            throw std::invalid_argument("file: not a file id");
    }
    // Every argument that decides which samples pass belongs here, or two different selections
    // would get the same key. The file has its own member, and from and count only choose a part
    // of the result. The order of this list, not of the address, fixes the key: "width=64&q=a" and
    // "q=a&width=64" both give q=a and width=64, each ended by a newline.
    const char* const keys[] = {"q", "has", "records", "width", "height", "lines", "label_length", "damaged", "changed",
        "differs"};
    for (const char* key : keys)
        if (request.query.contains(key) && !request.query.value(key).isEmpty())
            query.key += QString::fromLatin1(key) + QLatin1Char('=') + argument(key) + QLatin1Char('\n');
    query.filter = FilterOf(request.query);
    if (!argument("q").isEmpty() || !argument("has").isEmpty()) {
        // The function captures its own copy of the arguments, so it can build further filters
        // after the request is gone. QHash shares its data between copies, which makes this cheap.
        const QHash<QByteArray, QByteArray> arguments = request.query;
        query.makeFilter = [arguments] { return FilterOf(arguments); };
    }
    // Three cases: only damaged samples, only undamaged ones, or, with nothing sent, no condition.
    const QString damaged = argument("damaged");
    if (damaged == QLatin1String("1") || damaged == QLatin1String("true"))
        query.damaged = true;
    else if (damaged == QLatin1String("0") || damaged == QLatin1String("false"))
        query.damaged = false;
    else if (!damaged.isEmpty())
        throw std::invalid_argument("damaged: 1 or 0");
    const QString changed = argument("changed");
    if (!changed.isEmpty()) {
        // The function stored below holds this pointer and not the query's data, so the curation
        // object must outlive the query.
        const CServeCuration* curation = &m_curation;
        using Test = bool (*)(const CRecordMark&);
        // A plain function pointer is enough, as the tests capture nothing. Each looks at one mark
        // by itself, so a record that is both dropped and flagged passes for either word.
        Test test = nullptr;
        if (changed == QLatin1String("dropped"))
            test = [](const CRecordMark& m) { return m.dropped; };
        else if (changed == QLatin1String("flagged"))
            test = [](const CRecordMark& m) { return m.flagged; };
        else if (changed == QLatin1String("relabelled"))
            test = [](const CRecordMark& m) { return m.label.has_value(); };
        else
            throw std::invalid_argument("changed: dropped, flagged or relabelled");
        // The mark is looked up when a sample is tested, not while the query is parsed. The label
        // is not needed here, but the differs test below takes it through the same signature.
        query.keep = [curation, test](int file, int64_t record, std::span<const unsigned char>) {
            return test(curation->Mark(file, record));
        };
        // What passes changes with every change appended.
        query.key += QStringLiteral("generation=%1\n").arg(curation->Generation());
    }
    const QString differs = argument("differs");
    if (!differs.isEmpty()) {
        if (differs != QLatin1String("1") && differs != QLatin1String("0"))
            throw std::invalid_argument("differs: 1 or 0");
        if (!m_predictions.Loaded())
            throw std::invalid_argument("differs: no predictions (tcstool serve --predictions P.jsonl)");
        const bool wanted = differs == QLatin1String("1");
        const CServePredictions* predictions = &m_predictions;
        // Takes over the test set for "changed", if there is one, so that both must pass:
        // changed=flagged with differs=1 keeps the flagged records whose prediction is not their
        // label. Without "changed" this is an empty function, which the check inside allows for.
        auto before = std::move(query.keep);
        // Samples with a prediction that is (or is not) their label, as eval compares them.
        query.keep = [before, predictions, wanted](int file, int64_t record, std::span<const unsigned char> label) {
            if (before && !before(file, record, label))
                return false;
            // Find comes first so that a record without a prediction is left out for differs=0 as
            // well as for differs=1.
            return predictions->Find(file, record) &&
                predictions->Differs(file, record, LabelToText(label.data(), label.size())) == wanted;
        };
    }
    return query;
}

QJsonObject CServeApi::FoundJson(const CFoundSample& found) const
{
    QJsonObject object = SampleJson(found);
    // A record can carry several marks but gets one "change": dropped goes before relabelled, and
    // relabelled before flagged.
    const CRecordMark mark = m_curation.Mark(found.file, found.sample.nRecord);
    if (mark.dropped)
        object.insert(QStringLiteral("change"), QStringLiteral("dropped"));
    else if (mark.label)
        object.insert(QStringLiteral("change"), QStringLiteral("relabelled"));
    else if (mark.flagged)
        object.insert(QStringLiteral("change"), QStringLiteral("flagged"));
    // Independent of the word chosen above: a record that was relabelled and then dropped is shown
    // as dropped and still tells its new label.
    if (mark.label)
        object.insert(QStringLiteral("new_label"), *mark.label);
    return object;
}

CServeApi::CServeApi(
    CServedData& data, CServeCuration& curation, const CServePredictions& predictions, CAccessPolicy policy)
    : m_data(data), m_curation(curation), m_predictions(predictions), m_policy(std::move(policy))
{
    // The position in m_fileTags is the file's id, and Sample and Page index it after checking the
    // id against FileCount() only, so the number of files must not grow after this. The tags are
    // taken once, and requests do not stat the files again.
    for (int id = 0; id < m_data.FileCount(); ++id)
        m_fileTags.push_back(FileTag(m_data.Path(id)));
}

CHttpResponse CServeApi::Handle(const CHttpRequest& request) const
{
    CAccessRequest asked;
    asked.method = request.method;
    asked.host = request.Header("host");
    // Kept apart from the value, because an Origin header sent empty must not pass for one that
    // was not sent.
    asked.hasOrigin = request.headers.contains("origin");
    asked.origin = request.Header("origin");
    asked.cookieToken = request.cookies.value(m_policy.CookieName());
    asked.authorization = request.Header("authorization");
    asked.queryToken = request.query.value("token");
    const Access access = m_policy.Decide(asked);
    // This stands before all routing, so the page's own files need the token too. The three
    // refusals get the same answer, which does not tell which test failed.
    if (access != Access::Allowed && access != Access::AllowedSetCookie)
        return CHttpResponse::Text(403, "forbidden");
    if (access == Access::AllowedSetCookie) {
        // The token leaves the address at once: the page is asked for again without it, and
        // from then on the cookie carries it.
        CHttpResponse answer = request.path == "/" ? CHttpResponse::Text(303, "see /") : Route(request);
        // Only the page itself is redirected, and a 303 makes the browser ask with GET. Other
        // paths are answered right away and just get the cookie added.
        if (request.path == "/")
            answer.headers.push_back({"Location", "/"});
        answer.headers.push_back({"Set-Cookie", m_policy.SetCookieValue()});
        return answer;
    }
    return Route(request);
}

CHttpResponse CServeApi::Route(const CHttpRequest& request) const
{
    // HEAD takes the same way as GET; libmicrohttpd sends the headers and leaves the body out.
    const bool reads = request.method == "GET" || request.method == "HEAD";
    if (!reads && request.method != "POST")
        return CHttpResponse::Text(405, "method not allowed");
    for (const CPageFile& file : kPageFiles) {
        if (request.path != file.path)
            continue;
        if (!reads)
            return CHttpResponse::Text(405, "method not allowed");
        QFile resource(QString::fromLatin1(file.resource));
        if (!resource.open(QIODevice::ReadOnly))
            return CHttpResponse::Text(500, "the page is missing from the program");
        CHttpResponse answer;
        answer.contentType = file.type;
        answer.body = resource.readAll();
        // The page runs its own script and loads its own pictures, nothing from elsewhere.
        answer.headers.push_back({"Content-Security-Policy",
            "default-src 'self'; img-src 'self' blob: data:; object-src 'none'; frame-ancestors 'none'; base-uri 'none'"});
        // Makes the browser fetch the page anew each time, so that the page and the program
        // answering it belong together.
        answer.headers.push_back({"Cache-Control", "no-store"});
        return answer;
    }
    // "/api/samples/0/12/image.png" gives six parts: an empty one, "api", "samples", "0", "12" and
    // "image.png". A slash at the end adds an empty part, so "/api/files/" has four and is not the
    // list of files.
    const QList<QByteArray> parts = request.path.split('/');
    // parts[0] is the empty text before the first '/'.
    if (parts.size() < 3 || !parts[0].isEmpty() || parts[1] != "api")
        return CHttpResponse::Text(404, "not found");
    const QByteArray& what = parts[2];
    try {
        // Each branch checks the number of parts itself. A request that fits none of them, such as
        // a POST to a path that is only read, falls through to the 404 at the end.
        if (reads && parts.size() == 3) {
            if (what == "files")
                return Files();
            if (what == "samples")
                return Samples(request);
            if (what == "problems")
                return Problems(request);
            if (what == "stats")
                return Stats(false, request);
        }
        if (reads && what == "stats" && parts.size() == 4 && parts[3] == "plot.png")
            return Stats(true, request);
        // The only route that a POST can reach.
        if (what == "changes" && parts.size() == 3 && request.method == "POST")
            return PostChange(request);
        if (reads && what == "changes" && parts.size() == 4 && parts[3] == "counts")
            return JsonAnswer(m_curation.Counts());
        if (reads && what == "download" && parts.size() == 3)
            return Download();
        if (reads && what == "samples" && (parts.size() == 5 || parts.size() == 6)) {
            // File ids count from 0 and records from 1. ParseId's -1 for malformed text fails both
            // tests below, so such a path ends in the 404 and not in a 400.
            const int64_t file = ParseId(parts[3]);
            const int64_t record = ParseId(parts[4]);
            const QByteArray picture = parts.size() == 6 ? parts[5] : QByteArray();
            // The comparison with FileCount() also makes the cast to int below lossless. An empty
            // picture name asks for the sample's details.
            if (file >= 0 && file < m_data.FileCount() && record > 0 &&
                (picture.isEmpty() || picture == "image.png" || picture == "drawn.png"))
                return Sample(static_cast<int>(file), record, picture, request);
        }
        if (reads && what == "pages" && parts.size() == 5 && parts[4].endsWith(".png")) {
            const int64_t file = ParseId(parts[3]);
            // Drops ".png", so "3.png" is page 3; ".png" alone leaves nothing, which gives -1 and
            // the 404.
            const int64_t page = ParseId(parts[4].chopped(4));
            if (file >= 0 && file < m_data.FileCount() && page > 0)
                return Page(static_cast<int>(file), page, request);
        }
    } catch (const std::invalid_argument& e) {
        // invalid_argument is a logic_error, which the runtime_error clause below does not cover,
        // so both are needed. Other standard exceptions leave Route, and the HTTP server answers
        // them with 500 or, when memory ran out, 503.
        return JsonError(400, QString::fromStdString(e.what()));
    } catch (const std::runtime_error& e) { // a filter that refuses a label: the pattern's fault
        return JsonError(400, QString::fromStdString(e.what()));
    }
    return CHttpResponse::Text(404, "not found");
}

CHttpResponse CServeApi::Files() const
{
    QJsonArray files;
    // The id sent here is the number that the sample and page paths expect in their file part.
    for (int id = 0; id < m_data.FileCount(); ++id) {
        const CServedFileInfo info = m_data.FileInfo(id);
        QJsonObject file {{QStringLiteral("id"), id}, {QStringLiteral("name"), info.name},
            {QStringLiteral("samples"), static_cast<qint64>(info.samples)},
            {QStringLiteral("pages"), static_cast<qint64>(info.pages)},
            {QStringLiteral("problems"), static_cast<qint64>(info.problemCount)},
            {QStringLiteral("complete"), info.complete}};
        // The key is there only when the file has an error to tell.
        if (!info.error.isEmpty())
            file.insert(QStringLiteral("error"), info.error);
        files.append(file);
    }
    // This "complete" speaks for all files together, the one inside each entry for that file.
    // "predictions" tells the page whether the differs filter will be accepted.
    return JsonAnswer(QJsonObject {{QStringLiteral("files"), files}, {QStringLiteral("complete"), m_data.Complete()},
        {QStringLiteral("predictions"), m_predictions.Loaded()}});
}

CHttpResponse CServeApi::Samples(const CHttpRequest& request) const
{
    const CSampleQuery query = ParseQuery(request);
    // The defaults apply only when an argument is absent. One that is sent but is not a whole
    // number, even an empty one, becomes -1 and is refused with 400.
    const int64_t from = request.query.contains("from") ? ParseId(request.query.value("from")) : 0;
    const int64_t count = request.query.contains("count") ? ParseId(request.query.value("count")) : 100;
    if (from < 0 || count < 0)
        throw std::invalid_argument("from and count: whole numbers from 0");
    // A larger count is cut without an error: count=5000 gives at most 1000 samples, and the
    // caller goes on with a higher "from".
    const CQueryResult result = m_data.Query(query, from, std::min<int64_t>(count, 1000));
    QJsonArray samples;
    for (const CFoundSample& found : result.samples)
        samples.append(FoundJson(found));
    return JsonAnswer(QJsonObject {{QStringLiteral("total"), static_cast<qint64>(result.total)},
        {QStringLiteral("complete"), result.complete}, {QStringLiteral("from"), static_cast<qint64>(from)},
        {QStringLiteral("samples"), samples}});
}

CHttpResponse CServeApi::Problems(const CHttpRequest& request) const
{
    QJsonArray list;
    for (int id = 0; id < m_data.FileCount(); ++id) {
        // An id that is malformed or belongs to no file equals none of the ids, so the list comes
        // back empty rather than as an error.
        if (request.query.contains("file") && ParseId(request.query.value("file")) != id)
            continue;
        const QString name = DisplayFileName(m_data.Path(id));
        for (const CTcsProblem& p : m_data.Problems(id)) {
            QJsonObject problem = ProblemJson(p);
            problem.insert(QStringLiteral("file"), id);
            problem.insert(QStringLiteral("name"), name);
            list.append(problem);
        }
    }
    return JsonAnswer(QJsonObject {{QStringLiteral("problems"), list}, {QStringLiteral("complete"), m_data.Complete()}});
}

CHttpResponse CServeApi::Stats(bool plot, const CHttpRequest& request) const
{
    // Taken in a separate call before the counts of each file, so while files are still being read
    // the two may stand at slightly different points.
    const tool::CSampleStats stats = m_data.Stats();
    int64_t samples = 0, pages = 0, problems = 0;
    QJsonArray files;
    QStringList names;
    for (int id = 0; id < m_data.FileCount(); ++id) {
        const CServedFileInfo info = m_data.FileInfo(id);
        samples += info.samples;
        pages += info.pages;
        problems += info.problemCount;
        names << info.name;
        files.append(QJsonObject {{QStringLiteral("file"), info.name},
            {QStringLiteral("samples"), static_cast<qint64>(info.samples)},
            {QStringLiteral("pages"), static_cast<qint64>(info.pages)},
            {QStringLiteral("problems"), static_cast<qint64>(info.problemCount)}});
    }
    // Both forms need the sums and names gathered above; only here do they part into a picture and
    // JSON.
    if (plot) {
        // The figures grow while the files are read: the picture is named by how far that is.
        const QByteArray etag = "\"stats-" + QByteArray::number(static_cast<qint64>(stats.Samples())) + '-' +
            QByteArray::number(problems) + '-' + (m_fileTags.empty() ? QByteArray() : m_fileTags.front()) + '"';
        // Capturing by reference is enough, because Picture either calls the function before it
        // returns or does not call it at all.
        return Picture(etag, request, [&] {
            return tool::StatsPlotPng(stats, tool::StatsPlotText(names, stats, samples, pages, names.size(), problems),
                QStringLiteral("plot.png"));
        });
    }
    // The object starts with the figures over all samples; the inserts below add the sums over
    // files and would replace a figure of the same name.
    QJsonObject object = tool::FiguresJson(stats);
    object.insert(QStringLiteral("files"), files);
    object.insert(QStringLiteral("samples"), static_cast<qint64>(samples));
    object.insert(QStringLiteral("pages"), static_cast<qint64>(pages));
    object.insert(QStringLiteral("problem_count"), static_cast<qint64>(problems));
    object.insert(QStringLiteral("complete"), m_data.Complete());
    return JsonAnswer(object);
}

// Answers with a picture, or with 304 when the browser still holds it. The etag has to name the
// picture's content without the picture being made, since make, the costly part, runs only after
// no held tag has matched.
CHttpResponse CServeApi::Picture(
    const QByteArray& etag, const CHttpRequest& request, const std::function<QByteArray()>& make) const
{
    CHttpResponse answer;
    // Both headers are set before the comparison, so that a 304 carries them too.
    answer.headers.push_back({"ETag", etag});
    answer.headers.push_back({"Cache-Control", "private, max-age=" + QByteArray::number(kPictureMaxAge)});
    // The header may list several tags divided by commas, with spaces around them. Without the
    // header there is one empty piece, which equals no tag, and the picture is made.
    const QList<QByteArray> held = request.Header("if-none-match").split(',');
    for (const QByteArray& tag : held)
        if (tag.trimmed() == etag) {
            answer.status = 304;
            return answer;
        }
    answer.body = make();
    // An empty array is how the picture functions report failure. The 404 is a new answer without
    // the ETag and the max-age, so the browser is not told to keep the failure for that time.
    if (answer.body.isEmpty())
        return CHttpResponse::Text(404, "no picture: the sample holds no pixels or cannot be read");
    answer.contentType = "image/png";
    return answer;
}

CHttpResponse CServeApi::Sample(int file, int64_t record, const QByteArray& picture, const CHttpRequest& request) const
{
    // Looks in the index, which may still be growing.
    const std::optional<CFoundSample> found = m_data.Find(file, record);
    if (!found) {
        // In a file read to its end the record does not exist, which is final. Before that it may
        // still turn up, so the client is told to ask again after one second.
        if (m_data.FileInfo(file).complete)
            return CHttpResponse::Text(404, "no such sample");
        CHttpResponse later = CHttpResponse::Text(503, "not read yet");
        later.headers.push_back({"Retry-After", "1"});
        return later;
    }
    const QString path = m_data.Path(file);
    if (!picture.isEmpty()) {
        // The name without ".png" ends the tag: record 12 gets a tag ending in "-12-image" for one
        // picture and "-12-drawn" for the other, so neither is taken for the other.
        const QByteArray etag = '"' + m_fileTags[static_cast<size_t>(file)] + '-' + QByteArray::number(record) + '-' +
            picture.chopped(4) + '"';
        // The record is read from the disk inside the function, so a request answered with 304
        // does not read it.
        return Picture(etag, request, [&]() -> QByteArray {
            const std::optional<CTcsSample> sample = ReadServedSample(path, found->sample);
            if (!sample)
                return QByteArray();
            if (picture == "image.png")
                return GrayImagePng(sample->View());
            // The title is the file's name without its directory and last suffix: "a.b.tcs" gives
            // "a.b".
            return DrawnSamplePng(sample->View(), QFileInfo(path).completeBaseName());
        });
    }
    QJsonObject details = FoundJson(*found);
    const CServedSample& s = found->sample;
    details.insert(QStringLiteral("name"), DisplayFileName(path));
    details.insert(QStringLiteral("offset"), static_cast<qint64>(s.nOffset));
    details.insert(QStringLiteral("size"), static_cast<qint64>(s.nSize));
    // Records and pages both count from 1, hence the - 1 before the division: the last record of
    // page 1 has the number kSamplesPerPage and must still give 1, and the next record gives 2.
    details.insert(QStringLiteral("page"), static_cast<qint64>((s.nRecord - 1) / CPageReader::kSamplesPerPage + 1));
    // When the record cannot be read again, the answer still goes out with what the index knows,
    // only without lines, units and problem.
    if (const std::optional<CTcsSample> sample = ReadServedSample(path, s)) {
        QJsonArray lines;
        for (const CGroundTruthLine& l : sample->lines)
            lines.append(QJsonArray {l.x1, l.y1, l.x2, l.y2});
        details.insert(QStringLiteral("lines"), lines);
        details.insert(QStringLiteral("units"),
            QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(sample->labelUnits.data()),
                static_cast<qsizetype>(sample->labelUnits.size())).toHex()));
        if (sample->problem)
            details.insert(QStringLiteral("problem"), ProblemJson(*sample->problem));
    }
    // The prediction is compared with the "text" that FoundJson has already put into details, so
    // this must come after it. That is the label in the file, not a new label from a change.
    // Without a result from Show the three fields are left out.
    if (const auto shown = m_predictions.Show(file, record, details.value(QStringLiteral("text")).toString())) {
        QJsonArray marks;
        for (const bool differs : shown->differs)
            marks.append(differs);
        details.insert(QStringLiteral("prediction"), shown->text);
        details.insert(QStringLiteral("prediction_differs"), marks);
        details.insert(QStringLiteral("prediction_errors"), shown->errors);
    }
    // Computed from the file at each request. When the bytes cannot be read, the details go out
    // without the field.
    if (const std::optional<CSha256> sha256 = ServedRecordSha256(path, s))
        details.insert(QStringLiteral("sha256"), QString::fromLatin1(Sha256Hex(*sha256)));
    return JsonAnswer(details);
}

CHttpResponse CServeApi::Page(int file, int64_t page, const CHttpRequest& request) const
{
    // A list of its own, held for the whole request, so the check below and the drawing use the
    // same starts even while more pages are being found.
    const std::vector<uint64_t> starts = m_data.PageStarts(file);
    if (page > static_cast<int64_t>(starts.size())) {
        // The same choice as for samples: final once the file has been read, otherwise worth
        // asking again.
        if (m_data.FileInfo(file).complete)
            return CHttpResponse::Text(404, "no such page");
        CHttpResponse later = CHttpResponse::Text(503, "not read yet");
        later.headers.push_back({"Retry-After", "1"});
        return later;
    }
    // "-page-" keeps these tags apart from those of samples, which have the record's number right
    // after the file's tag.
    const QByteArray etag = '"' + m_fileTags[static_cast<size_t>(file)] + "-page-" + QByteArray::number(page) + '"';
    return Picture(etag, request, [&] { return PagePng(m_data.Path(file), starts, page); });
}

CHttpResponse CServeApi::PostChange(const CHttpRequest& request) const
{
    // The body is handed on unparsed. Curation checks it against the data and chooses the status,
    // so a refusal also reaches the page as JSON.
    const CServeCuration::CAnswer answer = m_curation.Post(request.body, m_data);
    return JsonAnswer(answer.body, answer.status);
}

CHttpResponse CServeApi::Download() const
{
    // The index must cover all files before the changes are applied; until then the client is told
    // to try again.
    if (!m_data.Complete()) {
        CHttpResponse later = JsonError(503, QStringLiteral("the files are still being read"));
        later.headers.push_back({"Retry-After", "1"});
        return later;
    }
    CHttpResponse answer;
    try {
        // Apply returns an open descriptor and stores the file's size through the pointer. The
        // server needs both: a descriptor of 0 or more makes it send the file instead of the body,
        // and the library closes it afterwards.
        answer.fileDescriptor = m_curation.Apply(&answer.fileSize);
    } catch (const CChangesRefused& refused) {
        // Each refusal is passed on with its line and reason under status 409, so that the page
        // can show them all at once. A file error, caught below, is a 500 with the system's
        // message instead.
        QJsonArray refusals;
        for (const CChangeRefusal& r : refused.Refusals())
            refusals.append(QJsonObject {{QStringLiteral("line"), static_cast<qint64>(r.nLine)},
                {QStringLiteral("what"), r.english}});
        return JsonAnswer(QJsonObject {{QStringLiteral("error"), QStringLiteral("changes refused")},
                              {QStringLiteral("refusals"), refusals}},
            409);
    } catch (const CFileException& e) {
        return JsonError(500, e.ErrorMessage());
    }
    answer.contentType = "application/octet-stream";
    answer.headers.push_back({"Content-Disposition", "attachment; filename=\"applied.tcs\""});
    // The next download may hold more changes under the same address, so the browser must not keep
    // this one.
    answer.headers.push_back({"Cache-Control", "no-store"});
    return answer;
}

} // namespace serve
