/*
 * Turns an evaluation's worst samples into flag changes, hashing each record's bytes from its
 * file, and tests whether a target file is among the evaluation's inputs. A sample's nFile indexes
 * `files`, so the caller must pass the evaluation's own list in the same order.
 */
#include "WorstFlags.h"

#include "File.h"
#include "FileName.h"
#include "RecordHash.h"
#include "SafeWrite.h"

#include <sys/stat.h>

#include <memory>

const char kEvalFlag[] = "eval";

std::vector<CChange> WorstAsFlags(const CEvaluation& evaluation, const QStringList& files)
{
    // One slot an input, opened when a sample first needs it: samples come worst first, not file
    // by file, so the files stay open until the return.
    std::vector<std::unique_ptr<CFile>> open(static_cast<size_t>(files.size()));
    std::vector<CChange> flags;
    flags.reserve(evaluation.worst.size());
    for (const CJudgedSample& s : evaluation.worst) {
        std::unique_ptr<CFile>& file = open[s.nFile];
        const QString& path = files[static_cast<qsizetype>(s.nFile)];
        if (!file) {
            file = std::make_unique<CFile>();
            CFileException error;
            if (!file->Open(path, CFile::modeRead, &error))
                throw error;
        }
        CChange flag;
        flag.op = CChangeOp::Flag;
        flag.file = AbsoluteFileName(path);
        flag.nRecord = s.nRecord;
        flag.sha256 = Sha256OfFileBytes(*file, s.nOffset, s.nSize);
        flag.flag = QString::fromLatin1(kEvalFlag);
        const CPrediction& p = *s.pPrediction;
        flag.reason = QStringLiteral("predicted \"%1\" for \"%2\": %3 error(s)")
                          .arg(s.predicted, s.label)
                          .arg(s.counts.Errors());
        if (p.bHasScore)
            flag.reason += QStringLiteral(", score %1").arg(p.score);
        flags.push_back(std::move(flag));
    }
    return flags;
}

bool IsReadByEvaluation(const QString& target, const QStringList& files, const QString& predictionsPath)
{
    // A target that does not exist yet fails stat and so counts as no input.
    QStringList inputs = files;
    inputs << predictionsPath;
    struct stat st;
    return ::stat(EncodeFileName(target).constData(), &st) == 0 && CFileIdentities(inputs).Contains(st);
}
