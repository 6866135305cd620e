// The kit the tcstool commands share, in-process: the shared options with their one wording,
// the sample JSON against what QJsonDocument gives for the same object, and the exit status a
// data-set run gives for what its files come to.
#include "CommandLine.h"
#include "ExportFolder.h"
#include "FileSetRun.h"
#include "OffscreenApplication.h"
#include "OrderedPipeline.h"
#include "PaintHelperThreads.h"
#include "SampleJson.h"
#include "ToolCommon.h"

#include "Interrupt.h"
#include "LabelText.h"
#include "SafeWrite.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cerrno>
#include <fcntl.h>
#include <new>
#include <optional>
#include <sched.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "support/TempDir.h"

// Messages shown as text when a check fails.
void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace {

using tool::CCommandLine;
using tool::CUsageError;

/// What a command line with every shared option gives: its values, or the usage error.
struct Parsed {
    // Empty after a successful parse. When it is set, the fields read before the throw keep their
    // values and the later ones their defaults, so a test has to look here first.
    std::optional<QString> error;
    QStringList files;
    bool recursive = false;
    bool json = false;
    QString output;
    int jobs = 0;
    tool::CRecordRange range;
    // Stays 0 unless ParseShared is called with withPage; a page read from the arguments is from
    // 1.
    long long page = 0;
};

// Builds a new command for each call, so no option carries over from one case to the next. With
// withPage the command takes exactly two positionals, FILE and K, in place of one or more files.
// The usage text is the same in both forms, which is why one kUsageLine serves for both.
Parsed ParseShared(const QStringList& arguments, bool withPage = false)
{
    CCommandLine command(QStringLiteral("tcstool kit FILES... -o DIR"), QStringLiteral("The kit."));
    command.AddOutput(QStringLiteral("The folder."), QStringLiteral("DIR"));
    command.AddJson();
    command.AddJobs(QStringLiteral("Threads."));
    command.AddRecordRange(QStringLiteral("First."), QStringLiteral("Last."));
    if (withPage) {
        // The other branch gets --recursive from AddFiles. Here it has to be added by name,
        // because Recursive() is read below in both forms.
        command.AddRecursive(QString());
        command.AddPositional(QStringLiteral("FILE"), QStringLiteral("The file."));
        command.AddPositional(QStringLiteral("K"), QStringLiteral("The page."));
    } else {
        command.AddFiles();
    }
    Parsed parsed;
    try {
        // Parse and the getters share one try block, so a refusal by any of them ends in the same
        // error field. The first to throw decides the message; a case in the table of wrong forms
        // therefore holds one mistake only, or the expected text would depend on the order of
        // these calls.
        EXPECT_TRUE(command.Parse(arguments, withPage ? 2 : tool::kOneOrMore));
        parsed.files = command.Positional();
        parsed.recursive = command.Recursive();
        parsed.json = command.Json();
        parsed.range = command.RecordRange();
        parsed.jobs = command.Jobs();
        parsed.output = command.Output();
        if (withPage)
            parsed.page = command.PageNumber(1);
    } catch (const CUsageError& e) {
        // Only a usage error becomes a result. Any other exception leaves the function and fails
        // the test that called it.
        parsed.error = e.Message();
    }
    return parsed;
}

// Follows the message in the error text, from its line break on. It repeats the usage string given
// to CCommandLine in ParseShared, so the two must be changed together.
const QString kUsageLine = QStringLiteral("\nusage: tcstool kit FILES... -o DIR");

TEST(CommandLine, SharedOptionsGiveTheirValues)
{
    // The thread count expected where --jobs is not given. It is asked of the program itself so
    // that the table holds on any machine; OneThreadACoreThisProcessMayRunOn checks the number as
    // such.
    const int cores = tool::WorkerThreads(0);
    struct Case {
        QStringList arguments;
        QStringList files;
        bool recursive;
        bool json;
        int jobs;
        long long from, to;
    };
    // Without --from the range starts at 1, and without --to it ends at LLONG_MAX. Both ends may
    // be the same record, as in 5 to 5; only an end before the start is refused, which
    // WrongFormsGiveOneWording checks.
    const Case cases[] = {
        {{"a.tcs", "-o", "out"}, {"a.tcs"}, false, false, cores, 1, LLONG_MAX},
        {{"a.tcs", "b", "--output", "out", "--recursive", "--json"}, {"a.tcs", "b"}, true, true, cores, 1,
            LLONG_MAX},
        {{"-o", "out", "--jobs", "3", "a.tcs"}, {"a.tcs"}, false, false, 3, 1, LLONG_MAX},
        {{"-o", "out", "--jobs=1", "a.tcs"}, {"a.tcs"}, false, false, 1, 1, LLONG_MAX},
        // More threads than make sense are as many as the most there are.
        {{"-o", "out", "--jobs", "1000", "a.tcs"}, {"a.tcs"}, false, false, 64, 1, LLONG_MAX},
        {{"-o", "out", "--from", "2", "--to", "9", "a.tcs"}, {"a.tcs"}, false, false, cores, 2, 9},
        {{"-o", "out", "--from", "5", "--to", "5", "a.tcs"}, {"a.tcs"}, false, false, cores, 5, 5},
        {{"-o", "out", "--to", "7", "a.tcs"}, {"a.tcs"}, false, false, cores, 1, 7},
        // A single dash takes long options too.
        {{"-o", "out", "-jobs", "2", "-recursive", "a.tcs"}, {"a.tcs"}, true, false, 2, 1, LLONG_MAX},
    };
    for (const Case& c : cases) {
        const Parsed parsed = ParseShared(c.arguments);
        const std::string what = c.arguments.join(QLatin1Char(' ')).toStdString();
        // The text after << is evaluated only when the check fails, which is just when error holds
        // a value to dereference.
        ASSERT_FALSE(parsed.error) << what << ": " << parsed.error->toStdString();
        EXPECT_EQ(parsed.files, c.files) << what;
        EXPECT_EQ(parsed.recursive, c.recursive) << what;
        EXPECT_EQ(parsed.json, c.json) << what;
        EXPECT_EQ(parsed.output, QStringLiteral("out")) << what;
        EXPECT_EQ(parsed.jobs, c.jobs) << what;
        EXPECT_EQ(parsed.range.from, c.from) << what;
        EXPECT_EQ(parsed.range.to, c.to) << what;
    }
    const Parsed page = ParseShared({"a.tcs", "12", "-o", "out"}, true);
    ASSERT_FALSE(page.error);
    EXPECT_EQ(page.page, 12);
}

TEST(CommandLine, OneThreadACoreThisProcessMayRunOn)
{
    // A thread limited to one core, then to two where there are two (as taskset limits a
    // process): one thread a core it may use, not one a core of the machine.
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    // Process id 0 means the calling thread. Its set is the widest the test may choose from:
    // asking for cores outside what the process is allowed can fail.
    ASSERT_EQ(::sched_getaffinity(0, sizeof allowed, &allowed), 0);
    std::vector<int> cpus;
    // Takes the first one or two cores that are allowed, whatever their numbers: under a limit to
    // cores 4 to 7 these are 4 and 5, where 0 and 1 would not do. With a single core the loop
    // below runs once.
    for (int cpu = 0; cpu < CPU_SETSIZE && cpus.size() < 2; ++cpu)
        if (CPU_ISSET(cpu, &allowed))
            cpus.push_back(cpu);
    for (size_t n = 1; n <= cpus.size(); ++n) {
        // Stays 0 if the affinity cannot be set, so the check after the join fails instead of
        // passing without having tested anything.
        int threads = 0;
        // Affinity belongs to a thread and is inherited by the threads it starts. Limiting a
        // thread made for this purpose leaves the test's own thread, and so the later tests, with
        // all their cores.
        std::thread limited([&] {
            cpu_set_t some;
            CPU_ZERO(&some);
            for (size_t k = 0; k < n; ++k)
                CPU_SET(cpus[k], &some);
            if (::sched_setaffinity(0, sizeof some, &some) == 0)
                threads = tool::WorkerThreads(0);
        });
        // The join also makes the plain int readable here without a race.
        limited.join();
        EXPECT_EQ(threads, static_cast<int>(n));
    }
}

TEST(CommandLine, WrongFormsGiveOneWording)
{
    struct Case {
        QStringList arguments;
        const char* message; ///< the whole message, the usage line after it
        // False for a reversed range, whose message comes without the usage line: each number is
        // well formed and only the pair is refused.
        bool usageLine = true;
        bool withPage = false;
    };
    const Case cases[] = {
        {{"-o", "out"}, "expected 1 or more argument(s), got 0"},
        {{"a.tcs"}, "the output is missing or empty: -o DIR"},
        {{"a.tcs", "-o", ""}, "the output is missing or empty: -o DIR"},
        {{"a.tcs", "-o"}, "Missing value after '-o'."},
        {{"a.tcs", "-o", "out", "--bogus"}, "Unknown option 'bogus'."},
        {{"a.tcs", "-o", "out", "--json=yes"}, "Unexpected value after '--json'."},
        {{"a.tcs", "-o", "out", "--jobs", "0"}, "--jobs takes a whole number from 1: 0"},
        {{"a.tcs", "-o", "out", "--jobs", "-2"}, "--jobs takes a whole number from 1: -2"},
        {{"a.tcs", "-o", "out", "--jobs", "2.5"}, "--jobs takes a whole number from 1: 2.5"},
        {{"a.tcs", "-o", "out", "--jobs", ""}, "--jobs takes a whole number from 1: "},
        // What the user typed is shown, a control character escaped.
        {{"a.tcs", "-o", "out", "--jobs", "\x1b[2J"}, "--jobs takes a whole number from 1: \\x1B[2J"},
        {{"a.tcs", "-o", "out", "--from", "x"}, "--from takes a whole number from 1: x"},
        {{"a.tcs", "-o", "out", "--to", "0"}, "--to takes a whole number from 1: 0"},
        {{"a.tcs", "-o", "out", "--from", "9", "--to", "3"}, "--to 3 is before --from 9", false},
        {{"a.tcs", "0", "-o", "out"}, "the page number must be a whole number from 1: 0", true, true},
        {{"a.tcs", "K", "-o", "out"}, "the page number must be a whole number from 1: K", true, true},
        {{"a.tcs", "-o", "out"}, "expected 2 argument(s), got 1", true, true},
    };
    for (const Case& c : cases) {
        const Parsed parsed = ParseShared(c.arguments, c.withPage);
        const std::string what = c.arguments.join(QLatin1Char(' ')).toStdString();
        ASSERT_TRUE(parsed.error) << what;
        // Compares the whole text, not a part of it, so a change of wording in the shared options
        // has to be made here as well.
        EXPECT_EQ(*parsed.error, QString::fromUtf8(c.message) + (c.usageLine ? kUsageLine : QString()))
            << what;
    }
}

/// A sample whose label and lines hold what JSON must escape or keep as it is.
struct SampleData {
    std::vector<CGroundTruthLine> lines;
    std::vector<unsigned char> label;
    CSampleRef Ref() const
    {
        CSampleRef s;
        s.nRecord = 7;
        s.nPage = 2;
        // Above 4,294,967,295, so an offset cut to 32 bits on its way to the JSON would show.
        s.nOffset = 5'000'000'000;
        s.nWidth = 31;
        s.nHeight = 12;
        s.nLineCount = -3; // as read: the object keeps it
        s.lines = lines;
        s.label = label;
        return s;
    }
};

// The expected side of the comparison. QJsonObject keeps its keys sorted, so the order of
// insertion does not matter here, but AppendSampleJson must write height, label, line_count,
// lines, text, width in that order to match byte for byte. The label goes through LabelToHex and
// LabelToText, so the test is about layout and escaping and not about those conversions.
QJsonObject SampleObject(const CSampleRef& s)
{
    QJsonArray lines;
    for (const CGroundTruthLine& l : s.lines)
        lines.append(QJsonArray{l.x1, l.y1, l.x2, l.y2});
    return QJsonObject{
        {QStringLiteral("width"), s.nWidth},
        {QStringLiteral("height"), s.nHeight},
        {QStringLiteral("line_count"), s.nLineCount},
        {QStringLiteral("lines"), lines},
        {QStringLiteral("label"), QString::fromStdString(LabelToHex(s.label.data(), s.label.size()))},
        {QStringLiteral("text"), LabelToText(s.label.data(), s.label.size())},
    };
}

TEST(SampleJson, TheSameTextAsQJsonDocument)
{
    // GB 2312 characters, and the ASCII range as it is: quote, backslash, controls, DEL.
    const std::vector<unsigned char> labels[] = {
        {}, {0xB0, 0xA1, 0xD6, 0xD0},
        {'a', '"', 'b', '\\', '\n', '\r', '\t', 0x08, 0x0C, 0x01, 0x1F, 0x7F, '/', '<'},
        {0xB0, 0xFF, 0x41}, // not GB 2312: replaced in the text
    };
    // No line must give an empty array. The last set goes to both ends of the int range, where a
    // sign or a digit is most easily lost.
    const std::vector<CGroundTruthLine> lineSets[] = {
        {},
        {{0, 0, 30, 11}},
        {{1, 2, 3, 4}, {65535, 0, 0, 65535}, {-1, -2147483647, 2147483647, 0}},
    };
    // The empty name is a case of its own, see png and file below. The last name mixes characters
    // JSON must escape with ones it may keep, among them one beyond U+FFFF, which is two units in
    // a QString and four bytes in UTF-8.
    const QString names[] = {QString(), QStringLiteral("a/000001.png"),
        QStringLiteral("字符串/\"q\"\\\x01\x7F\u00E9\u2028\U0001F600.png")};
    for (const auto& label : labels) {
        for (const auto& lines : lineSets) {
            // A named object that lives as long as the sample, so the result does not depend on
            // whether CSampleRef copies the vectors or refers to them.
            const SampleData data{lines, label};
            const CSampleRef sample = data.Ref();
            QByteArray plain;
            tool::AppendSampleJson(plain, sample);
            EXPECT_EQ(plain, QJsonDocument(SampleObject(sample)).toJson(QJsonDocument::Compact));
            for (const QString& name : names) {
                const tool::CSampleExportFields fields{sample.nRecord, sample.nPage, name, name};
                QJsonObject object = SampleObject(sample);
                object.insert(QStringLiteral("index"), static_cast<qint64>(fields.index));
                object.insert(QStringLiteral("page"), static_cast<qint64>(fields.page));
                object.insert(QStringLiteral("offset"), static_cast<qint64>(sample.nOffset));
                // An empty name gives "png":null, while "file" is then left out altogether. The
                // added keys sort in among the sample's own: file comes before height, and index
                // between height and label.
                object.insert(QStringLiteral("png"), name.isEmpty() ? QJsonValue() : QJsonValue(name));
                if (!name.isEmpty())
                    object.insert(QStringLiteral("file"), name);
                QByteArray line;
                tool::AppendSampleJson(line, sample, &fields);
                EXPECT_EQ(line, QJsonDocument(object).toJson(QJsonDocument::Compact)) << name.toStdString();
            }
        }
    }
}

/// What one file of a run comes to.
enum class Outcome { Sound, Problems, Unreadable, NoMemory, Interrupted };

// Plays the work on one file: it returns a status or throws, the two ways in which a file's
// outcome reaches CDataSet::Run.
int Work(Outcome outcome, const QString& path)
{
    switch (outcome) {
    case Outcome::Sound:
        return tool::kExitSuccess;
    case Outcome::Problems:
        return tool::kExitFileProblems;
    case Outcome::Unreadable:
        throw CFileException(CFileException::fileNotFound, ENOENT, path);
    case Outcome::NoMemory:
        throw std::bad_alloc();
    case Outcome::Interrupted:
        return tool::kExitInterrupted;
    }
    // Every named outcome has returned or thrown by now; this gives the function a result for any
    // other value of the enum.
    return tool::kExitSuccess;
}

TEST(DataSetRun, ExitStatusOfWhatTheFilesComeTo)
{
    ScratchDir dir;
    ASSERT_TRUE(QDir().mkpath(dir.QPath("empty")));
    using enum Outcome;
    struct Case {
        std::vector<Outcome> files;
        bool emptyFolder; ///< a folder without TCS files named beside them
        int status;
    };
    // The worst outcome decides, whatever its place in the list: an interruption comes before a
    // file that cannot be worked on, that before problems found in a file, and those before
    // success. An empty folder counts like an unreadable file, even beside a sound one.
    const Case cases[] = {
        {{Sound}, false, tool::kExitSuccess},
        {{Sound, Sound, Sound}, false, tool::kExitSuccess},
        {{Sound, Problems, Sound}, false, tool::kExitFileProblems},
        {{Problems, Unreadable}, false, tool::kExitUsageOrFileError},
        {{Unreadable, Sound}, false, tool::kExitUsageOrFileError},
        {{NoMemory, Sound}, false, tool::kExitUsageOrFileError},
        {{Sound}, true, tool::kExitUsageOrFileError},
        {{Problems, Interrupted, Unreadable}, false, tool::kExitInterrupted},
    };
    for (const Case& c : cases) {
        QStringList arguments;
        // These files are not created. Their names are enough, as Work goes by the index and opens
        // nothing.
        for (size_t k = 0; k < c.files.size(); ++k)
            arguments << dir.QPath("file" + std::to_string(k) + ".tcs");
        if (c.emptyFolder)
            arguments << dir.QPath("empty");
        for (const int threads : {1, 3}) {
            const tool::CDataSet set(arguments, false);
            // The empty folder adds no file. The count must match before the run, because the
            // callback uses its index in c.files as well.
            ASSERT_EQ(set.Count(), c.files.size());
            // Atomic because the callback may run on several threads at once.
            std::atomic<size_t> worked{0};
            const auto results = set.Run("test", threads, tool::CDataSet::Reporting::Later,
                [&](size_t k, int, tool::CFileSetProgress&) {
                    ++worked;
                    return Work(c.files[k], set.Files()[static_cast<qsizetype>(k)]);
                });
            // Holds for the interrupted case too: with Reporting::Later, one file's result does
            // not keep the others from being worked on.
            EXPECT_EQ(worked, c.files.size()) << "every file is worked on";
            EXPECT_EQ(set.ExitStatus(results), c.status) << c.files.size() << " file(s), " << threads;
            // A file's failure is its result, naming it.
            for (size_t k = 0; k < c.files.size(); ++k) {
                // Only the outcomes that throw leave a failure. Problems and Interrupted are plain
                // statuses, and their results hold none. A std::bad_alloc carries no path, so for
                // NoMemory the name at the start of the message has to come from Run.
                const bool fails = c.files[k] == Unreadable || c.files[k] == NoMemory;
                ASSERT_EQ(results[k].failure.has_value(), fails) << k;
                if (fails) {
                    EXPECT_TRUE(
                        results[k].failure->english.startsWith(set.Files()[static_cast<qsizetype>(k)]))
                        << results[k].failure->english.toStdString();
                }
            }
        }
    }
}

// A CFileException is kept as the result of its file, as the test above shows. A
// CFileWriteException instead leaves Run and reaches the caller, though it is thrown inside the
// callback.
TEST(DataSetRun, AFailureToWriteEndsTheRun)
{
    const tool::CDataSet set(
        {QStringLiteral("/nonexistent/a.tcs"), QStringLiteral("/nonexistent/b.tcs")}, false);
    EXPECT_THROW(set.Run("test", 2, tool::CDataSet::Reporting::Later,
                     [](size_t, int, tool::CFileSetProgress&) -> int {
                         throw CFileWriteException(CFileException::generic, ENOSPC, QStringLiteral("out"));
                     }),
        CFileWriteException);
}

// A run's new output folder goes again unless the run keeps it: only the folders it made, the
// innermost first, each only while empty.
TEST(NewOutputFolder, RemovesOnlyTheEmptyFoldersItMade)
{
    ScratchDir dir;
    const auto exists = [&](const char* name) { return QFileInfo::exists(dir.QPath(name)); };
    ASSERT_EQ(::mkdir(dir.Path("old").c_str(), 0755), 0);
    {
        // Makes both new and parts. The end of the block removes parts first and then new, which
        // is empty only by then; old was there before and stays.
        const tool::CNewOutputFolder folder(dir.QPath("old/new/parts"));
        ASSERT_TRUE(folder.Made());
        EXPECT_TRUE(QFileInfo(dir.QPath("old/new/parts")).isDir());
    }
    EXPECT_TRUE(exists("old"));
    EXPECT_FALSE(exists("old/new"));

    // Something put in a new parent by someone else keeps that parent.
    {
        const tool::CNewOutputFolder folder(dir.QPath("old/new/parts"));
        // If open fails, close gets -1 and fails too, so the one check covers both calls.
        ASSERT_EQ(::close(::open(dir.Path("old/new/theirs").c_str(), O_CREAT | O_WRONLY, 0644)), 0);
    }
    EXPECT_TRUE(exists("old/new/theirs"));
    EXPECT_FALSE(exists("old/new/parts"));

    {
        // Both kept and parts are new here, and Keep() holds on to the whole path.
        tool::CNewOutputFolder folder(dir.QPath("kept/parts"));
        folder.Keep();
    }
    EXPECT_TRUE(QFileInfo(dir.QPath("kept/parts")).isDir());

    // A file at the name is refused, and nothing is made; a name too long for the system fails
    // after its new parent was made.
    ASSERT_EQ(::close(::open(dir.Path("file").c_str(), O_CREAT | O_WRONLY, 0644)), 0);
    EXPECT_FALSE(tool::CNewOutputFolder(dir.QPath("file")).Made());
    // The destructor does not run for an object whose constructor throws, so the parent already
    // made has to be removed on the way out of the constructor. The next check looks for just
    // that.
    EXPECT_THROW(tool::CNewOutputFolder(dir.QPath("new/" + std::string(300, 'n'))), CFileWriteException);
    EXPECT_FALSE(exists("new")) << "the folder made before the failure is gone";
}

} // namespace

namespace {

/// The threads this process has now.
int ThreadsOfThisProcess()
{
    // Linux lists each thread of the process as a folder, named by its id, under /proc/self/task.
    int threads = 0;
    for (const QFileInfo& entry :
        QDir(QStringLiteral("/proc/self/task")).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot))
        threads += entry.isDir();
    return threads;
}

} // namespace

// The painter splits large fills and image copies across helper threads. Once a drawing command
// has its offscreen application, those helpers are running and few, so a drawing starts no
// thread: none that would reserve more memory, and none that could fail to start, on which the
// painter would wait for ever.
TEST(OffscreenApplication, PaintingALargePageStartsNoThread)
{
    // Taken before the application exists, so that the difference below is what its constructor
    // started.
    const int before = ThreadsOfThisProcess();
    const tool::COffscreenApplication application;
    const int started = ThreadsOfThisProcess();
    EXPECT_LE(started - before, kPaintHelperThreads + 1) << "the helpers and the platform's own";

    QImage sample(3000, 3000, QImage::Format_Indexed8);
    // Maps index i to gray i, so the fill with 128 can be read back from the page as gray 128.
    QList<QRgb> gray(256);
    for (int i = 0; i < 256; ++i)
        gray[i] = qRgb(i, i, i);
    sample.setColorTable(gray);
    sample.fill(128);
    QImage page(4000, 4000, QImage::Format_RGB32);
    // The block ends the painter in each round, so its work on the page is complete before the
    // pixel is read.
    for (int round = 0; round < 3; ++round) {
        QPainter painter(&page);
        painter.fillRect(page.rect(), QColor(255, 255, 255));
        painter.drawImage(QPointF(20, 40), sample);
        painter.setPen(QPen(QColor(255, 0, 0), 3));
        painter.drawLine(0, 0, 3999, 3999);
    }
    // The sample covers columns 20 to 3019 from row 40 down, so this is the last pixel of its top
    // row: gray there shows that the copy went all the way across. The red line crosses row 40
    // near column 40, far from it.
    EXPECT_EQ(qGray(page.pixel(20 + 2999, 40)), 128);
    EXPECT_EQ(ThreadsOfThisProcess(), started);
}

struct PipelineCase {
    int threads;
    // At most 8, the number of counters in CItemsJob::runs.
    size_t parts;
};

/// A job of numbered items, each part filling its own share.
struct CItemsJob {
    int id = 0;
    // 23 is not a multiple of 2, 4 or 8, so the parts get unequal shares and a rounding mistake at
    // a boundary would leave an item out.
    std::vector<int> items = std::vector<int>(23);
    std::vector<std::atomic<int>> runs = std::vector<std::atomic<int>>(8); // of each part
};

class OrderedPipelineParts : public ::testing::TestWithParam<PipelineCase> {};

TEST_P(OrderedPipelineParts, EveryJobComesBackWholeInOrderEachPartDoneOnce)
{
    const PipelineCase c = GetParam();
    COrderedPipeline<CItemsJob> pipeline(c.threads, 5, [](CItemsJob& job, int, size_t part, size_t parts) {
        ++job.runs[part];
        // Multiplying before dividing makes the end of one part the start of the next, with no gap
        // or overlap. For 23 items in 4 parts the bounds are 0, 5, 11, 17 and 23.
        const size_t first = job.items.size() * part / parts;
        const size_t end = job.items.size() * (part + 1) / parts;
        // With fewer than 100 items the value names both job and item: item 5 of job 3 is 305.
        for (size_t k = first; k < end; ++k)
            job.items[k] = job.id * 100 + static_cast<int>(k);
    });
    int next = 0;
    int taken = 0;
    // Takes finished jobs from the front until Oldest gives none. With wait set it waits for the
    // first one only; after that it takes just what is ready, so that submitting can go on.
    const auto take = [&](bool wait) {
        while (CItemsJob* job = pipeline.Oldest(wait)) {
            EXPECT_EQ(job->id, taken) << "jobs come back in the order submitted";
            for (size_t k = 0; k < job->items.size(); ++k)
                ASSERT_EQ(job->items[k], taken * 100 + static_cast<int>(k)) << "job " << taken << " item " << k;
            // Job objects are used again, so exchange(0) also clears the counter for the next job
            // in the same place. The counters from c.parts up must still be 0.
            for (size_t part = 0; part < job->runs.size(); ++part)
                EXPECT_EQ(job->runs[part].exchange(0), part < c.parts ? 1 : 0) << "job " << taken << " part " << part;
            ++taken;
            // Comes after the last use of job, since its place may then be given out again by
            // Next().
            pipeline.Release();
            wait = false;
        }
    };
    while (next < 40) {
        // Room is made before Next() is called; take(true) waits for the oldest job and so frees
        // at least one place.
        while (pipeline.Full())
            take(true);
        CItemsJob& job = pipeline.Next();
        job.id = next++;
        // No item has -1 as its right value. Without the fill, item 0 of job 0 would pass
        // unworked, since its right value is the 0 it starts with.
        std::fill(job.items.begin(), job.items.end(), -1);
        pipeline.Submit(c.parts);
        // Does not wait, so several jobs stay under way at once and may finish out of order, which
        // is what the order check needs.
        take(false);
    }
    while (pipeline.Pending() > 0)
        take(true);
    EXPECT_EQ(taken, 40);
}

// Covers one thread with several parts, fewer parts than threads, as many, and more; the last case
// uses all 8 counters.
INSTANTIATE_TEST_SUITE_P(ThreadsAndParts, OrderedPipelineParts,
    ::testing::Values(PipelineCase{1, 1}, PipelineCase{1, 4}, PipelineCase{3, 1}, PipelineCase{3, 2},
        PipelineCase{4, 4}, PipelineCase{6, 8}));

TEST(OrderedPipeline, CancelDropsThePartsNotBegunAndWaitsForThoseRunning)
{
    // Two workers are held in the first job's parts while more parts wait; Cancel must drop
    // the waiting ones, wait for the two, and give every job back.
    std::atomic<int> started{0};
    // Declared before the pipeline, like started, so both outlive it and the workers that refer to
    // them.
    std::atomic<bool> go{false};
    COrderedPipeline<CItemsJob> pipeline(2, 4, [&](CItemsJob& job, int, size_t part, size_t) {
        ++job.runs[part];
        ++started;
        while (!go)
            std::this_thread::yield();
    });
    // Three jobs of 4 parts make 12 parts. Two are begun and held, which leaves 10 for Cancel to
    // drop.
    for (int k = 0; k < 3; ++k) {
        pipeline.Next().id = k;
        pipeline.Submit(4);
    }
    // Both workers must be inside a part before Cancel is called; otherwise it could drop parts
    // not yet begun, and started would end below 2.
    while (started < 2)
        std::this_thread::yield();
    // Cancel blocks this thread until the held parts return, so go has to be set from another one.
    // The pause gives Cancel time to drop the waiting parts first: a worker let go earlier would
    // begin a third part.
    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        go = true;
    });
    pipeline.Cancel();
    release.join();
    EXPECT_EQ(started.load(), 2) << "no part begins after Cancel";
    for (int k = 0; k < 3; ++k) {
        // Does not wait: once Cancel has returned, every job must be ready, in the order
        // submitted, even those of which no part ran.
        CItemsJob* job = pipeline.Oldest(false);
        ASSERT_NE(job, nullptr) << "a dropped job comes back too";
        EXPECT_EQ(job->id, k);
        pipeline.Release();
    }
    EXPECT_EQ(pipeline.Pending(), 0u);
}
