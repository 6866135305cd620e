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
#include "TcsWriter.h"
#include "Translation.h"

#include <QDir>

#include <memory>
#include <stdexcept>
#include <vector>

namespace tool {

namespace {

/// One part file being written, and how many samples each input gave it.
struct CPartOutput {
    std::unique_ptr<CTcsWriter> writer;
    std::unique_ptr<CRecordRuns> runs;
    std::unique_ptr<CSourcesWriter> sources; ///< null with --no-sources
    std::vector<int64_t> samplesOfFile;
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
    // made (the parts it had begun are gone with their writers, destroyed first).
    const QByteArray header = ChosenHeader(options.header, options.files);
    CNewOutputFolder folder(options.output);
    if (!folder.Made())
        return kExitUsageOrFileError;
    std::vector<CPartOutput> outputs(parts.size());
    for (size_t p = 0; p < parts.size(); ++p) {
        CPartOutput& out = outputs[p];
        out.writer = std::make_unique<CTcsWriter>(
            QDir(options.output).filePath(parts[p].name + QStringLiteral(".tcs")), options.Inputs());
        out.writer->WriteHeader(header);
        out.runs = std::make_unique<CRecordRuns>(*out.writer);
        if (options.bSources)
            out.sources = std::make_unique<CSourcesWriter>(out.writer->Target(), options.Inputs(), options.bChecksums);
        out.samplesOfFile.assign(static_cast<size_t>(options.files.size()), 0);
    }

    std::vector<CSourceChain> chains = options.bSources ? InputSourceChains(options.files) : std::vector<CSourceChain>{};
    int64_t lastRecord = 0;
    CSplitDraw draw(parts, seed);
    std::vector<size_t> partOfFile;
    if (line.IsSet(byFile))
        for (qsizetype f = 0; f < options.files.size(); ++f)
            partOfFile.push_back(draw.Next());
    const CSoundRecordTally tally = ForEachSoundRecord(
        options.files, QT_TRANSLATE_NOOP("Progress", "split"),
        [&](const CSoundRecord& record) {
            const size_t p = partOfFile.empty() ? draw.Next() : partOfFile[record.nFile];
            outputs[p].runs->Add(record.source, record.sample.nOffset, record.sample.nSize);
            if (outputs[p].sources)
                outputs[p].sources->AddCopy(chains[record.nFile], record.source, record.sample.nRecord,
                    record.sample.nOffset, record.sample.nSize);
            ++outputs[p].samplesOfFile[record.nFile];
            lastRecord = record.sample.nRecord;
        },
        [&](size_t nFile, const CFile&) {
            for (CPartOutput& out : outputs)
                out.runs->Flush();
            if (options.bSources)
                CheckSourceChain(chains[nFile], lastRecord);
            lastRecord = 0;
        });
    for (CPartOutput& out : outputs)
        CommitWithSources(*out.writer, out.sources.get());
    folder.Keep();

    for (size_t p = 0; p < parts.size(); ++p) {
        int64_t samples = 0;
        for (const int64_t n : outputs[p].samplesOfFile)
            samples += n;
        QString text = Translate("SplitCommand", "%1: %2 sample(s)\n")
                           .arg(DisplayFileName(outputs[p].writer->Target()))
                           .arg(samples);
        for (qsizetype f = 0; f < options.files.size(); ++f)
            if (const int64_t n = outputs[p].samplesOfFile[static_cast<size_t>(f)]; n > 0)
                text += QStringLiteral("  %1: %2\n").arg(DisplayFileName(options.files[f])).arg(n);
        Print(text);
    }
    return tally.nProblems > 0 ? kExitFileProblems : kExitSuccess;
}

} // namespace tool
