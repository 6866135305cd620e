// tcstool eval FILES... --predictions P.jsonl: a model's predictions judged against the labels
// of a data set, for the whole set, each file and each label length.
#include "CommandLine.h"
#include "Commands.h"
#include "FileSetRun.h"
#include "ToolCommon.h"

#include "ChangesFile.h"
#include "Evaluation.h"
#include "Predictions.h"
#include "WorstFlags.h"

#include "FileName.h"
#include "Translation.h"

#include <QJsonDocument>

#include <algorithm>
#include <future>

namespace tool {

namespace {

// Judges predicted texts against the labels of a set of files and prints the result as text or as
// one line of JSON. EvalCommand checks every option before it reads anything, then reads the
// samples on another thread while it parses the predictions, and Evaluate joins the two. Report
// lays the figures out, using RatesLine for the rows of files and label lengths and Percent for
// the rates. Problems and unmatched predictions go through Error and raise the exit status, and
// flags for the worst samples are appended last.
QString Percent(std::optional<double> rate)
{
    // The rate is a fraction: 0.9876 gives 98.76%. One without a value shows as a dash, which
    // keeps it apart from a true 0.00%.
    return rate ? QStringLiteral("%1%").arg(*rate * 100, 0, 'f', 2) : QStringLiteral("-");
}

/// One line of figures, for a file or a label length.
QString RatesLine(const CRates& r)
{
    QString line = QStringLiteral("%1 sample(s), %2 character(s), AR %3, CR %4, CER %5, exact %6")
                       .arg(r.nSamples)
                       .arg(r.nCharacters)
                       .arg(Percent(r.AccurateRate()), Percent(r.CorrectRate()), Percent(r.ErrorRate()),
                           Percent(r.ExactShare()));
    // Left out when zero, so fully predicted rows stay short.
    if (r.nUnpredicted)
        line += QStringLiteral(", %1 without a prediction").arg(r.nUnpredicted);
    return line;
}

// A zero character marks the missing side of a confusion: no true character means an insertion, no
// predicted one a deletion. The caller passes the word for its side.
QString ConfusionSide(char32_t c, const char* missing)
{
    return c ? ConfusionText(c) : QString::fromLatin1(missing);
}

// Builds the whole text without printing it. The entries of e.byFile and e.problems are looked up
// by position in files, so files must be the list, in the order, that Evaluate was given.
QString Report(const CEvaluation& e, const QStringList& files, size_t confusionCount)
{
    const CRates& t = e.total;
    QString out;
    out += QStringLiteral("Samples:      %1 with a prediction, %2 without (left out)\n")
               .arg(t.nSamples)
               .arg(t.nUnpredicted);
    out += QStringLiteral("Characters:   %1 in their labels: %2 substituted, %3 deleted, %4 inserted\n")
               .arg(t.nCharacters)
               .arg(t.nSubstituted)
               .arg(t.nDeleted)
               .arg(t.nInserted);
    // With N = 10, S = 1, D = 1 and I = 2, AR is 60%, CR 80% and CER 40%. Insertions count against
    // AR but not CR, so by this formula AR can fall below zero: N = 2 with I = 3 and no other
    // error gives -50%.
    out += QStringLiteral("AR:           %1 (accurate rate, (N - S - D - I) / N)\n")
               .arg(Percent(t.AccurateRate()));
    out += QStringLiteral("CR:           %1 (correct rate, (N - S - D) / N)\n").arg(Percent(t.CorrectRate()));
    out += QStringLiteral("CER:          %1 (character error rate, (S + D + I) / N)\n")
               .arg(Percent(t.ErrorRate()));
    out += QStringLiteral("Exact:        %1 (%2 of %3 sample(s) read exactly)\n")
               .arg(Percent(t.ExactShare()))
               .arg(t.nExact)
               .arg(t.nSamples);
    out += QStringLiteral("Alignment:    %1\n").arg(QString::fromLatin1(kAlignmentRule));
    // With a single file its row would only repeat the totals above.
    if (files.size() > 1) {
        out += QStringLiteral("By file:\n");
        for (qsizetype k = 0; k < files.size(); ++k)
            out += QStringLiteral("  %1: %2\n")
                       .arg(DisplayFileName(files[k]), RatesLine(e.byFile[static_cast<size_t>(k)]));
    }
    out += QStringLiteral("By label length:\n");
    for (const auto& [length, rates] : e.byLength)
        out += QStringLiteral("  %1: %2\n").arg(length, 2).arg(RatesLine(rates));
    if (!e.confusions.empty())
        out += QStringLiteral("Most frequent confusions (true -> predicted):\n");
    // The smaller of the two bounds the loop, so a --confusions above the number found lists them
    // all, and 0 lists none.
    for (size_t k = 0; k < std::min(confusionCount, e.confusions.size()); ++k) {
        const CConfusion& c = e.confusions[k];
        // Ranks are printed from 1 and padded to two places, so the first nine line up with the
        // later ones.
        out += QStringLiteral("  %1. %2 -> %3  %4\n")
                   .arg(k + 1, 2)
                   .arg(ConfusionSide(c.truth, "(inserted)"), ConfusionSide(c.predicted, "(deleted)"))
                   .arg(c.nCount);
    }
    out += QStringLiteral("Unmatched:    %1 prediction(s) for no sample\n").arg(e.unmatched.size());
    out += QStringLiteral("Problems:     %1\n")
               .arg(e.nProblems ? QString::number(e.nProblems) : QStringLiteral("none"));
    for (qsizetype k = 0; k < files.size(); ++k)
        for (const CTcsProblem& p : e.problems[static_cast<size_t>(k)])
            out += QStringLiteral("  ") + ProblemLine(files[k], p) + QLatin1Char('\n');
    return out;
}

} // namespace

// The checks run from the options alone to those that need the file list, and all come before the
// reading starts. Code after a call of Fail relies on it not returning.
int EvalCommand(const QStringList& arguments)
{
    CCommandLine command(
        Translate("EvalCommand",
            "tcstool eval FILES... --predictions P.jsonl [--json] [--worst N -o W.jsonl]\n"
            "       [--worst-by errors|score] [--strict-width] [--confusions N] [--recursive] [--jobs N]"),
        Translate("EvalCommand",
            "Judge a model's predictions against the labels of a data set. P.jsonl holds one prediction\n"
            "a line: {\"file\": PATH, \"record\": N, \"text\": TEXT, \"score\": NUMBER} (\"file\" may be "
            "left out\n"
            "when one file is given, \"score\" always). Each sound sample with a prediction is aligned with\n"
            "it at least cost; where several alignments cost as little, the one with the most correct\n"
            "characters is taken. Printed for the whole set, for each file and for each label length: the\n"
            "accurate rate AR = (N - S - D - I) / N and the correct rate CR = (N - S - D) / N over the N\n"
            "true characters, with S substituted, D deleted and I inserted; the character error rate\n"
            "(S + D + I) / N; the share of samples read exactly; the most frequent confusions. Full-width\n"
            "and ASCII forms count as the same character unless --strict-width. Samples without a\n"
            "prediction are counted and left out of the rates. --worst N -o W.jsonl appends the N samples\n"
            "with the most errors (or, --worst-by score, the lowest scores) to a changes file, as flags\n"
            "for review.\n"
            "Exit status: 0 done, 1 a prediction names no sound sample or a file has problems, 2 usage\n"
            "error, a file that cannot be read, or a line of P.jsonl that is not a prediction."));
    const QCommandLineOption predictionsOption(QStringLiteral("predictions"),
        Translate("EvalCommand", "The predictions, as JSON Lines."), QStringLiteral("P.jsonl"));
    const QCommandLineOption strictWidth(QStringLiteral("strict-width"),
        Translate("EvalCommand", "Full-width and ASCII forms are different characters (１ is not 1)."));
    const QCommandLineOption confusions(QStringLiteral("confusions"),
        Translate("EvalCommand", "How many of the most frequent confusions to list (default 20)."),
        QStringLiteral("N"));
    const QCommandLineOption worst(QStringLiteral("worst"),
        Translate("EvalCommand", "Flag the N worst samples in the changes file that -o names."),
        QStringLiteral("N"));
    const QCommandLineOption worstBy(QStringLiteral("worst-by"),
        Translate("EvalCommand",
            "The worst are those with the most errors (errors, the default) or the lowest scores (score)."),
        QStringLiteral("errors|score"));
    command.AddOption(predictionsOption);
    command.AddOption(worst);
    command.AddOption(worstBy);
    command.AddOutput(
        Translate("EvalCommand", "The changes file the flags are appended to (made when missing)."),
        QStringLiteral("W.jsonl"));
    command.AddJson();
    command.AddOption(strictWidth);
    command.AddOption(confusions);
    command.AddFiles();
    command.AddJobs(Translate("EvalCommand", "Threads that read and align (default: one a core)."));
    if (!command.Parse(arguments, kOneOrMore))
        return kExitSuccess;
    // An option given with an empty value is refused like one that is missing.
    if (!command.IsSet(predictionsOption) || command.Value(predictionsOption).isEmpty())
        command.Fail(Translate("EvalCommand", "--predictions P.jsonl is needed"));
    // The help text of --confusions states this default too; change both together.
    size_t confusionCount = 20;
    if (command.IsSet(confusions)) {
        bool ok = false;
        confusionCount = command.Value(confusions).toULongLong(&ok);
        // The conversion accepts a leading plus sign, so +5 has to be refused separately. Zero is
        // allowed.
        if (!ok || command.Value(confusions).startsWith(QLatin1Char('+')))
            command.Fail(Translate("EvalCommand", "--confusions takes a whole number from 0: %1")
                             .arg(command.Value(confusions)));
    }
    CEvaluationOptions options;
    options.bStrictWidth = command.IsSet(strictWidth);
    options.nThreads = command.Jobs();
    QString flagsPath;
    if (command.IsSet(worst)) {
        options.nWorst = static_cast<size_t>(PositiveNumber(command.Value(worst)));
        // Zero stands for a value PositiveNumber does not accept, so it can't be a valid count
        // here.
        if (options.nWorst == 0)
            command.Fail(Translate("EvalCommand", "--worst takes a whole number from 1: %1")
                             .arg(command.Value(worst)));
        // Set only with --worst; an empty flagsPath later means that no flags are wanted.
        flagsPath = command.Output();
    } else if (command.HasOutput()) {
        command.Fail(Translate("EvalCommand", "-o names the changes file of --worst, which is not given"));
    }
    if (command.IsSet(worstBy)) {
        const QString by = command.Value(worstBy);
        // Only score is assigned: errors leaves worstBy at its initial value, which the help text
        // describes as the default.
        if (by == QLatin1String("score"))
            options.worstBy = CEvaluationOptions::WorstBy::Score;
        else if (by != QLatin1String("errors"))
            command.Fail(Translate("EvalCommand", "--worst-by takes errors or score: %1").arg(by));
        if (!command.IsSet(worst))
            command.Fail(Translate("EvalCommand", "--worst-by goes with --worst"));
    }

    const CDataSet set(command.Positional(), command.Recursive());
    // A set that could not be listed in full ends the command, since rates over part of it would
    // look like rates for the whole.
    if (set.Files().isEmpty() || !set.ListedAll())
        return kExitUsageOrFileError;
    const QStringList& files = set.Files();
    const QString predictionsPath = command.Value(predictionsOption);
    // Checked before the reading starts, because the flags are appended to this file and would
    // otherwise change an input of the evaluation.
    if (!flagsPath.isEmpty() && IsReadByEvaluation(flagsPath, files, predictionsPath))
        command.Fail(
            Translate("EvalCommand", "-o %1 is one of the files read").arg(DisplayFileName(flagsPath)));

    // The files are read while the predictions are parsed: neither needs the other.
    std::future<CLabelledSamples> samples =
        std::async(std::launch::async, [&] { return ReadLabelledSamples(files, options.nThreads); });
    CPredictions predictions;
    try {
        // Runs at the same time as the reading of the samples, and both are given the same thread
        // count.
        predictions = ReadPredictions(predictionsPath, files, options.nThreads);
    } catch (const CPredictionError& e) {
        Error(QStringLiteral("%1: %2").arg(DisplayFileName(predictionsPath), e.Shown()));
        // Leaving here destroys the future, whose destructor waits for the reading to end. The
        // files and options that the task holds by reference therefore outlive it, though the
        // command may take a moment to exit after its message.
        return kExitUsageOrFileError;
    }
    // Waits for the reader to finish and rethrows here any exception it ended with; the future can
    // be read only once.
    const CEvaluation evaluation = Evaluate(files, samples.get(), predictions, options);

    // Compact JSON has no line breaks of its own, so the result is one line. The confusion limit
    // applies to both forms.
    if (command.Json())
        Print(QString::fromUtf8(QJsonDocument(EvaluationJson(evaluation, files, confusionCount))
                                    .toJson(QJsonDocument::Compact)) +
            QLatin1Char('\n'));
    else
        Print(Report(evaluation, files, confusionCount));
    // Sent to standard error in both modes, so the JSON output stays a single document. The text
    // report lists these problems as well.
    for (qsizetype k = 0; k < files.size(); ++k)
        for (const CTcsProblem& p : evaluation.problems[static_cast<size_t>(k)])
            Error(ProblemMessage(files[k], p));
    for (const CUnmatchedPrediction& u : evaluation.unmatched)
        Error(QStringLiteral("%1: %2").arg(DisplayFileName(predictionsPath), u.Shown(files)));
    // Done after the results are printed, so a failure to append does not lose them.
    if (!flagsPath.isEmpty()) {
        const std::vector<CChange> flags = WorstAsFlags(evaluation, files);
        CChangesAppender(flagsPath).Append(flags);
        // Goes through Error rather than Print, which keeps this notice out of the JSON output.
        Error(Translate("EvalCommand", "%1: %2 sample(s) flagged")
                  .arg(DisplayFileName(flagsPath))
                  .arg(flags.size()));
    }
    // Samples without a prediction do not count as a failure: with 3 of them, no unmatched
    // prediction and no problem, the status is still success.
    return evaluation.unmatched.empty() && evaluation.nProblems == 0 ? kExitSuccess : kExitFileProblems;
}

} // namespace tool
