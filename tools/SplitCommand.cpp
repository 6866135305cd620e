// tcstool split FILES... -o DIR --parts train=0.9,val=0.1: every sound record into exactly one
// part file, by a seeded random draw, each record copied as it stands.
#include "Commands.h"
#include "ExportFolder.h"
#include "NewTcsOptions.h"
#include "RecordRuns.h"
#include "SoundRecords.h"
#include "SplitParts.h"
#include "ToolCommon.h"

#include "FileName.h"
#include "SafeWrite.h"
#include "TcsWriter.h"
#include "Translation.h"

#include <QDir>

#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

namespace tool {

namespace {

/// One part file being written, and how many samples each input gave it: only the inputs that
/// gave it any are listed, so that many parts over many files cost what the parts and the files
/// cost, not their product.
struct CPartOutput {
    std::unique_ptr<CTcsWriter> writer;
    std::unique_ptr<CRecordRuns> runs;
    std::unique_ptr<CSourcesWriter> sources; ///< null with --no-sources
    std::vector<std::pair<size_t, int64_t>> samplesOfFile; ///< (file, samples), in file order
    int64_t samples = 0;
    int64_t ofThisFile = 0; ///< from the file being read
};

} // namespace

int SplitCommand(const QStringList& arguments)
{
    CCommandLine line(Translate("SplitCommand",
                          "tcstool split FILES... -o DIR --parts NAME=SHARE,... [--seed N] [--by-file] "
                          "[--header FILE] [--recursive]"),
        Translate("SplitCommand",
            "Put every sound record of TCS files into exactly one part, DIR/NAME.tcs for each part, by a\n"
            "random draw: a part's chance is its share of the shares' sum. The same seed gives the same\n"
            "split on any machine. Records keep their order inside a part, each copied byte for byte;\n"
            "damaged records are left out and named. With --by-file each input file goes whole into\n"
            "one part (a fair test set holds writers the model never saw). For example\n"
            "  tcstool split data/ -o parts --parts train=0.8,val=0.1,test=0.1 --seed 7\n"
            "Exit status: 0 all sound, 1 damaged records were left out, 2 usage error or a file that\n"
            "cannot be read or written (no part is written)."));
    CNewTcsOptions options(line,
        Translate("SplitCommand", "The folder to write the parts into (made when missing)."),
        QStringLiteral("DIR"));
    const QCommandLineOption partsOption(QStringLiteral("parts"),
        Translate("SplitCommand", "The parts and their shares, as train=0.9,val=0.1."),
        QStringLiteral("NAME=SHARE,..."));
    const QCommandLineOption seedOption(QStringLiteral("seed"),
        Translate("SplitCommand", "Seed of the random draw (default 0)."), QStringLiteral("N"));
    const QCommandLineOption byFile(
        QStringLiteral("by-file"), Translate("SplitCommand", "Keep each input file whole in one part."));
    for (const QCommandLineOption* option : {&partsOption, &seedOption, &byFile})
        line.AddOption(*option);
    if (!line.Parse(arguments, kOneOrMore))
        return kExitSuccess;
    std::vector<CSplitPart> parts;
    unsigned long long seed = 0;
    try {
        if (!line.IsSet(partsOption))
            RefuseValue(Translate("SplitCommand", "--parts is missing"));
        parts = ParseSplitParts(line.Value(partsOption));
        bool ok = true;
        if (line.IsSet(seedOption))
            seed = line.Value(seedOption).toULongLong(&ok);
        if (!ok)
            RefuseValue(Translate("SplitCommand", "--seed takes a whole number from 0: %1")
                            .arg(line.Value(seedOption)));
    } catch (const std::invalid_argument& e) {
        line.Fail(QString::fromStdString(e.what()));
    }
    options.Read();

    // Nothing is made before the header is read, and a run that fails removes the folders it
    // made (the parts it had begun are gone with their writers, destroyed first). One run at a
    // time writes into a folder, as one export does: two at once would mix their parts.
    const QByteArray header = ChosenHeader(options.header, options.files);
    CNewOutputFolder folder(options.output);
    if (!folder.Made())
        return kExitUsageOrFileError;
    const CWriteFolder lockedFolder(options.output);
    const CExportLock lock(lockedFolder);
    if (!lock.Taken())
        return kExitUsageOrFileError;
    // The inputs, which no part may replace, looked up once for all the parts, and with their
    // sources files, which no part's sources file may replace.
    const CFileIdentities inputs(options.Inputs());
    const CFileIdentities sourcesRead =
        options.bSources ? CSourcesWriter::ReadFiles(options.Inputs()) : CFileIdentities();
    std::vector<CPartOutput> outputs(parts.size());
    for (size_t p = 0; p < parts.size(); ++p) {
        CPartOutput& out = outputs[p];
        out.writer = std::make_unique<CTcsWriter>(
            QDir(options.output).filePath(parts[p].name + QStringLiteral(".tcs")), inputs);
        out.writer->WriteHeader(header);
        out.runs = std::make_unique<CRecordRuns>(*out.writer);
        if (options.bSources)
            out.sources = std::make_unique<CSourcesWriter>(out.writer->Target(), sourcesRead, options.bChecksums);
    }

    std::vector<CSourceChain> chains = options.bSources ? InputSourceChains(options.files) : std::vector<CSourceChain>{};
    int64_t lastRecord = 0;
    CSplitDraw draw(parts, seed);
    std::vector<size_t> partOfFile;
    if (line.IsSet(byFile))
        for (qsizetype f = 0; f < options.files.size(); ++f)
            partOfFile.push_back(draw.Next());
    std::vector<size_t> partsOfThisFile; // the parts the file being read gave a record to
    const CSoundRecordTally tally = ForEachSoundRecord(
        options.files, QT_TRANSLATE_NOOP("Progress", "split"),
        [&](const CSoundRecord& record) {
            const size_t p = partOfFile.empty() ? draw.Next() : partOfFile[record.nFile];
            outputs[p].runs->Add(record.source, record.sample.nOffset, record.sample.nSize);
            if (outputs[p].sources)
                outputs[p].sources->AddCopy(chains[record.nFile], record.source, record.sample.nRecord,
                    record.sample.nOffset, record.sample.nSize);
            lastRecord = record.sample.nRecord;
            if (outputs[p].ofThisFile++ == 0)
                partsOfThisFile.push_back(p);
        },
        [&](size_t nFile, const CFile&) {
            // The other parts' runs were copied at the end of the file they came from.
            for (const size_t p : partsOfThisFile) {
                CPartOutput& out = outputs[p];
                out.runs->Flush();
                out.samplesOfFile.emplace_back(nFile, out.ofThisFile);
                out.samples += std::exchange(out.ofThisFile, 0);
            }
            partsOfThisFile.clear();
            if (options.bSources)
                CheckSourceChain(chains[nFile], lastRecord);
            lastRecord = 0;
        });
    // Every part whole before any is put in place, its sources file with it: train and validation
    // never come from two runs.
    std::vector<CTcsWriter*> writers;
    std::vector<CSourcesWriter*> sources;
    for (CPartOutput& out : outputs) {
        writers.push_back(out.writer.get());
        sources.push_back(out.sources.get());
    }
    CommitWithSources(writers, sources, options.Inputs());
    folder.Keep();

    for (const CPartOutput& out : outputs) {
        QString text = Translate("SplitCommand", "%1: %2 sample(s)\n")
                           .arg(DisplayFileName(out.writer->Target()))
                           .arg(out.samples);
        for (const auto& [nFile, n] : out.samplesOfFile)
            text += QStringLiteral("  %1: %2\n")
                        .arg(DisplayFileName(options.files[static_cast<qsizetype>(nFile)]))
                        .arg(n);
        Print(text);
    }
    return tally.nProblems > 0 ? kExitFileProblems : kExitSuccess;
}

} // namespace tool
