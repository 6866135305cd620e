// Judging predictions: the alignment against a brute-force search of every alignment, the
// predictions file's checks, and the rates of a small data set counted by hand.
#include "Alignment.h"
#include "Evaluation.h"
#include "Predictions.h"

#include "support/TempDir.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

namespace {

/// The best (least edits, then most correct characters) of every alignment of the two texts,
/// found by trying them all: an independent count of what Align must give.
struct Best {
    int edits = 0;
    int correct = 0;
};

// Walks the two texts from the front and tries up to three moves at each step: pair two
// characters, delete a true one, insert a predicted one. Nothing is remembered between paths, so
// the work grows exponentially and the texts in the cases must stay short.
Best BruteForce(const std::u32string& t, const std::u32string& p)
{
    // More edits than any of these short texts can need, so the first complete alignment replaces
    // it.
    Best best{1 << 20, 0};
    // A std::function rather than auto, because the lambda has to call itself through its captured
    // name.
    std::function<void(size_t, size_t, int, int)> walk = [&](size_t i, size_t j, int edits, int correct) {
        if (i == t.size() && j == p.size()) {
            // Equal edits are decided by more correct characters. For "ab" read as "ba", two
            // substitutions and a deletion with an insertion both cost 2, but the second keeps one
            // character correct and wins.
            if (edits < best.edits || (edits == best.edits && correct > best.correct))
                best = {edits, correct};
            return;
        }
        // A pair adds to exactly one of the two counts: an edit if the characters differ, a
        // correct one if they match.
        if (i < t.size() && j < p.size())
            walk(i + 1, j + 1, edits + (t[i] != p[j]), correct + (t[i] == p[j]));
        if (i < t.size())
            walk(i + 1, j, edits + 1, correct);
        if (j < p.size())
            walk(i, j + 1, edits + 1, correct);
    };
    walk(0, 0, 0, 0);
    return best;
}

TEST(Alignment, CountsAsTheBestOfAllAlignments)
{
    const struct {
        std::u32string truth, predicted;
    } cases[] = {
        {U"abc", U"abc"},
        {U"abc", U"axc"}, // one substitution
        {U"abc", U"ac"}, // one deletion
        {U"abc", U"abxc"}, // one insertion: correct rate 1, accurate rate 2/3
        {U"ab", U"ba"}, // two substitutions, or a deletion and an insertion around a correct b
        {U"abcd", U"xabcdy"}, // insertions at both ends
        {U"", U"xy"}, // nothing true: every predicted character inserted
        {U"abc", U""},
        {U"中文字符", U"中字符号"},
        {U"aaaa", U"aa"},
        {U"abab", U"baba"},
        {U"12345", U"13524"},
        {U"我的大学", U"我大学的"},
    };
    for (const auto& c : cases) {
        const Best best = BruteForce(c.truth, c.predicted);
        const CAlignmentCounts counts = Align(c.truth, c.predicted);
        SCOPED_TRACE(QString::fromStdU32String(c.truth + U" / " + c.predicted).toStdString());
        EXPECT_EQ(counts.nTruth, static_cast<int>(c.truth.size()));
        EXPECT_EQ(counts.Errors(), best.edits);
        EXPECT_EQ(counts.Correct(), best.correct);
        CRates rates;
        rates.Add(counts);
        const double n = static_cast<double>(c.truth.size());
        // The rates divide by the number of true characters. For "abcd" read as "xabcdy" the
        // accurate rate is (4 - 2) / 4 while the correct rate stays 4 / 4.
        if (n > 0) {
            EXPECT_DOUBLE_EQ(*rates.AccurateRate(), (n - best.edits) / n);
            EXPECT_DOUBLE_EQ(*rates.CorrectRate(), best.correct / n);
            EXPECT_DOUBLE_EQ(*rates.ErrorRate(), best.edits / n);
        } else {
            // With no true character there is nothing to divide by, so the rate is empty rather
            // than 0 or 1.
            EXPECT_FALSE(rates.AccurateRate());
        }
        // Every alignment accounts for each character of both texts once.
        EXPECT_EQ(
            counts.Correct() + counts.nSubstituted + counts.nInserted, static_cast<int>(c.predicted.size()));
    }
}

TEST(Alignment, InsertionsLowerTheAccurateRateOnly)
{
    const CAlignmentCounts counts = Align(U"abc", U"abxc");
    CRates rates;
    rates.Add(counts);
    EXPECT_DOUBLE_EQ(*rates.CorrectRate(), 1.0);
    // The inserted x is taken off the three correct characters, (3 - 1) / 3; the correct rate
    // above does not see it.
    EXPECT_DOUBLE_EQ(*rates.AccurateRate(), 2.0 / 3.0);
    EXPECT_DOUBLE_EQ(*rates.ErrorRate(), 1.0 / 3.0);
}

TEST(Alignment, TiesTakePairsFirstThenDeletions)
{
    // "ab" read as "ba": the a deleted, b correct, an a inserted, rather than two substitutions.
    std::vector<CEdit> edits;
    Align(U"ab", U"ba", &edits);
    // An edit is the true character and the predicted one, with 0 for the side that has none: {a,
    // 0} is a deletion, {0, a} an insertion. The correct b is not listed.
    EXPECT_EQ(edits, (std::vector<CEdit>{{U'a', 0}, {0, U'a'}}));
    // "aa" read as "a": of the two a's, the one paired is the first.
    edits.clear();
    Align(U"ab", U"b", &edits);
    EXPECT_EQ(edits, (std::vector<CEdit>{{U'a', 0}}));
    // Emptied between calls, so the comparison does not depend on whether Align clears the vector
    // itself.
    edits.clear();
    Align(U"abc", U"xyz", &edits);
    // With no character in common, three substitutions cost 3 and any path with a deletion and an
    // insertion costs more. The edits come in text order.
    EXPECT_EQ(edits, (std::vector<CEdit>{{U'a', U'x'}, {U'b', U'y'}, {U'c', U'z'}}));
}

// With a single file a prediction line may leave out "file", as most of the cases below do.
const QStringList kOneFile{QStringLiteral("a.tcs")};

TEST(Predictions, RefusesALineThatIsNoPredictionWithItsNumber)
{
    const struct {
        std::string line;
        const char* what;
    } cases[] = {
        {"{\"record\": 1, \"text\": \"x\"", "not a JSON value"},
        {"[1, 2]", "not a JSON object"},
        {"{\"text\": \"x\"}", "no \"record\""},
        {"{\"record\": 0, \"text\": \"x\"}", "\"record\" is not a whole number from 1"},
        {"{\"record\": 1.5, \"text\": \"x\"}", "\"record\" is not a whole number from 1"},
        {"{\"record\": \"1\", \"text\": \"x\"}", "\"record\" is not a whole number from 1"},
        {"{\"record\": 1e300, \"text\": \"x\"}", "\"record\" is not a whole number from 1"},
        {"{\"record\": 1}", "no \"text\""},
        {"{\"record\": 1, \"text\": 5}", "\"text\" is not a string"},
        {"{\"record\": 1, \"text\": \"x\", \"score\": \"high\"}", "\"score\" is not a number"},
        {"{\"record\": 1, \"text\": \"x\", \"file\": 3}", "\"file\" is not a string"},
        {"{\"record\": 1, \"text\": \"" + std::string(10001, 'x') + "\"}",
            "\"text\" is longer than 10000 characters"},
        {"{\"record\": 2, \"text\": \"x\"}",
            "a second prediction for record 2 of a.tcs (the first is on line 1)"},
    };
    for (const auto& c : cases) {
        // Cut to 60 characters, so that the case with 10001 letters does not flood the trace.
        SCOPED_TRACE(c.line.substr(0, 60));
        const std::string bytes =
            "{\"record\": 2, \"text\": \"ok\"}\n\n" + c.line + "\n{\"record\": 9, \"text\": \"\"}\n";
        try {
            ParsePredictions(bytes, kOneFile, 1);
            // Reached only when the line was accepted without an exception.
            ADD_FAILURE() << "taken";
        } catch (const CPredictionError& e) {
            EXPECT_EQ(e.Line(), 3);
            EXPECT_EQ(std::string(e.what()), std::string("line 3: ") + c.what);
        }
    }
}

TEST(Predictions, NeedsTheFileWhereSeveralAreGiven)
{
    const QStringList two{QStringLiteral("a.tcs"), QStringLiteral("b.tcs")};
    EXPECT_THROW(ParsePredictions("{\"record\": 1, \"text\": \"x\"}\n", two, 1), CPredictionError);
    // The lines name b, c and a in that order, while the items are expected as a, b and then the
    // file not given. "extra" is a key the parser does not use, and it must not make the line
    // fail.
    const CPredictions p =
        ParsePredictions("{\"file\": \"b.tcs\", \"record\": 1, \"text\": \"x\", \"score\": null}\n"
                         "{\"file\": \"c.tcs\", \"record\": 1, \"text\": \"y\", \"extra\": [1]}\n"
                         "{\"file\": \"a.tcs\", \"record\": 4, \"text\": \"z\", \"score\": -0.5}\n",
            two, 1);
    ASSERT_EQ(p.items.size(), 3u);
    EXPECT_EQ(p.items[0].nFile, 0u);
    EXPECT_TRUE(p.items[0].bHasScore);
    // A score may be negative; it is not held to a range from 0 to 1.
    EXPECT_EQ(p.items[0].score, -0.5);
    EXPECT_EQ(p.items[1].nFile, 1u);
    // A null score counts as no score, not as an error or as 0.
    EXPECT_FALSE(p.items[1].bHasScore);
    // A name outside the given list is kept with this marker and its own name, so that the
    // evaluation can report it later instead of the parser refusing it.
    EXPECT_EQ(p.items[2].nFile, kOtherFile);
    EXPECT_EQ(p.items[2].otherFile, QStringLiteral("c.tcs"));
    EXPECT_EQ(p.Text(p.items[0]), U"z");
}

TEST(Predictions, ParsedOnSeveralThreadsAsOnOne)
{
    std::string bytes;
    for (int k = 1; k <= 60000; ++k)
        bytes += "{\"record\": " + std::to_string(k) + ", \"text\": \"t" + std::to_string(k % 97) + "\"}\n";
    const CPredictions one = ParsePredictions(bytes, kOneFile, 1);
    const CPredictions four = ParsePredictions(bytes, kOneFile, 4);
    // Both sizes are asserted before the loop, which uses the same index in both results.
    ASSERT_EQ(one.items.size(), 60000u);
    ASSERT_EQ(four.items.size(), 60000u);
    // Every 997th item is compared, 61 in all. 997 is no multiple of the text's period of 97, so
    // the compared texts differ from one step to the next.
    for (size_t k = 0; k < one.items.size(); k += 997) {
        EXPECT_EQ(four.items[k].nLine, one.items[k].nLine);
        EXPECT_EQ(four.Text(four.items[k]), one.Text(one.items[k]));
    }
    // The first line refused is the one named, whichever thread met it.
    bytes += "oops\n";
    bytes.insert(bytes.size() / 2 - 1, "\nbad");
    try {
        ParsePredictions(bytes, kOneFile, 4);
        ADD_FAILURE();
    } catch (const CPredictionError& e) {
        // The place was chosen by bytes, not lines, and early lines are shorter, so only a wide
        // range around the middle is checked. It still shuts out the bad line at the end.
        EXPECT_GT(e.Line(), 20000);
        EXPECT_LT(e.Line(), 40000);
    }
}

/// A label of GB 2312 codes given as bytes ("\xd6\xd0\xce\xc4" for 中文).
std::vector<uint8_t> GbLabel(const std::string& bytes) { return {bytes.begin(), bytes.end()}; }

// Gives each test one file of five records with known labels, and a way to judge prediction lines
// against it. The tests depend on the record numbers and label lengths set here: one label of
// length 1, three of length 2 and one of length 3.
class EvaluationTest : public ::testing::Test {
protected:
    ScratchDir dir;
    QString path;

    void SetUp() override
    {
        tcs::Writer w;
        w.Header();
        w.Add(tcs::MakeRecord(3, 2, "abc")); // 1: shown as full-width ａｂｃ
        w.Add(tcs::MakeRecord(3, 2, "12")); // 2
        // MakeRecord is given no label here; the GB 2312 bytes are put in afterwards, before the
        // record is written.
        tcs::Record chinese = tcs::MakeRecord(3, 2);
        chinese.label = GbLabel("\xd6\xd0\xce\xc4"); // 3: 中文
        w.Add(chinese);
        w.Add(tcs::MakeRecord(3, 2, "x")); // 4: no prediction
        w.Add(tcs::MakeRecord(3, 2, "$1")); // 5: ￥１
        path = dir.Save(w, "a.tcs");
    }

    // Parses the lines and judges them against the file in path. It reads path at the call, so a
    // test can save another file and point path to it first.
    CEvaluation Run(const std::string& lines, CEvaluationOptions options = {})
    {
        predictions = ParsePredictions(lines, {path}, 1);
        return Evaluate({path}, predictions, options);
    }

    // Replaced by each Run and kept in the fixture, so the parsed predictions are still there
    // while the test looks at the result.
    CPredictions predictions;
};

TEST_F(EvaluationTest, CountsEachSampleAgainstItsLabel)
{
    const CEvaluation e = Run("{\"record\": 1, \"text\": \"abc\"}\n" // exact, ASCII for full-width
                              "{\"record\": 2, \"text\": \"１x2\"}\n" // one insertion
                              "{\"record\": 3, \"text\": \"申\"}\n" // a substitution and a deletion
                              "{\"record\": 5, \"text\": \"$1\"}\n"); // the yuan sign a label shows for $
    EXPECT_EQ(e.total.nSamples, 4);
    EXPECT_EQ(e.total.nUnpredicted, 1);
    // Records 1, 2, 3 and 5; the x of record 4 was not predicted and is not counted.
    EXPECT_EQ(e.total.nCharacters, 3 + 2 + 2 + 2);
    // From record 3: 中 is read as 申, and 文 is deleted. The insertion is the x in record 2.
    EXPECT_EQ(e.total.nSubstituted, 1);
    EXPECT_EQ(e.total.nDeleted, 1);
    EXPECT_EQ(e.total.nInserted, 1);
    EXPECT_EQ(e.total.nExact, 2);
    // Three errors against nine characters, (9 - 3) / 9. The correct rate leaves out the
    // insertion: (9 - 2) / 9.
    EXPECT_DOUBLE_EQ(*e.total.AccurateRate(), 6.0 / 9.0);
    EXPECT_DOUBLE_EQ(*e.total.CorrectRate(), 7.0 / 9.0);
    EXPECT_DOUBLE_EQ(*e.total.ExactShare(), 0.5);
    ASSERT_EQ(e.byLength.size(), 3u);
    EXPECT_EQ(e.byLength.at(2).nSamples, 3);
    // Length 1 has an entry although its only sample, record 4, was never judged.
    EXPECT_EQ(e.byLength.at(1).nUnpredicted, 1);
    EXPECT_EQ(e.byLength.at(3).nExact, 1);
    // One each for the substitution, the deletion and the insertion.
    ASSERT_EQ(e.confusions.size(), 3u);
    for (const CConfusion& c : e.confusions)
        EXPECT_EQ(c.nCount, 1);
    EXPECT_TRUE(e.unmatched.empty());
}

TEST_F(EvaluationTest, StrictWidthTellsFullWidthFromAscii)
{
    CEvaluationOptions strict;
    strict.bStrictWidth = true;
    const CEvaluation e =
        Run("{\"record\": 1, \"text\": \"abc\"}\n{\"record\": 2, \"text\": \"１２\"}\n", strict);
    // The label abc is compared in its full-width form, so all three ASCII letters are wrong. The
    // digits of record 2 were given full-width and match.
    EXPECT_EQ(e.byLength.at(3).nSubstituted, 3);
    EXPECT_EQ(e.byLength.at(2).nExact, 1);
}

TEST_F(EvaluationTest, NamesPredictionsOfRecordsThatAreNotThere)
{
    const CEvaluation e = Run("{\"record\": 9, \"text\": \"x\"}\n"
                              "{\"record\": 2, \"text\": \"12\"}\n"
                              "{\"record\": 6, \"text\": \"x\"}\n"
                              "{\"file\": \"elsewhere.tcs\", \"record\": 1, \"text\": \"x\"}\n");
    EXPECT_EQ(e.total.nSamples, 1);
    // Of the five records only record 2 is judged; predictions that fit no record do not lower
    // this number.
    EXPECT_EQ(e.total.nUnpredicted, 4);
    ASSERT_EQ(e.unmatched.size(), 3u);
    const QStringList files{path};
    EXPECT_EQ(e.unmatched[0].English(files), QStringLiteral("line 1: %1 has no record 9").arg(path));
    EXPECT_EQ(e.unmatched[1].English(files), QStringLiteral("line 3: %1 has no record 6").arg(path));
    EXPECT_EQ(
        e.unmatched[2].English(files), QStringLiteral("line 4: elsewhere.tcs is not one of the files given"));
}

TEST_F(EvaluationTest, ADamagedRecordTakesNoPrediction)
{
    tcs::Writer w;
    w.Header();
    w.Add(tcs::MakeRecord(3, 2, "ab"));
    tcs::Record bad = tcs::MakeRecord(3, 2, "cd");
    bad.overrideLabelLength = true;
    bad.labelLength = 30; // more units than a record holds
    w.Add(bad);
    // Run reads this member, so from here on the test judges the damaged file instead of the one
    // from SetUp.
    path = dir.Save(w, "damaged.tcs");
    const CEvaluation e = Run("{\"record\": 1, \"text\": \"ab\"}\n{\"record\": 2, \"text\": \"cd\"}\n");
    EXPECT_EQ(e.total.nSamples, 1);
    EXPECT_GT(e.nProblems, 0);
    ASSERT_FALSE(e.unmatched.empty());
    // The prediction names a record that is in the file, so the reason must differ from that for a
    // record number past the end.
    EXPECT_EQ(e.unmatched[0].why, CUnmatchedPrediction::Why::DamagedRecord);
}

TEST_F(EvaluationTest, TheWorstComeFirstTheSameOnAnyNumberOfThreads)
{
    const std::string lines = "{\"record\": 1, \"text\": \"abc\", \"score\": 0.9}\n"
                              "{\"record\": 2, \"text\": \"99\", \"score\": 0.8}\n"
                              "{\"record\": 3, \"text\": \"中\", \"score\": 0.1}\n"
                              "{\"record\": 5, \"text\": \"x1\", \"score\": 0.95}\n";
    for (const auto by : {CEvaluationOptions::WorstBy::Errors, CEvaluationOptions::WorstBy::Score}) {
        // By errors: record 2 has two, records 3 and 5 one each, with 3 expected first. By score:
        // 0.1, 0.8 and 0.9, which leaves out record 5 with 0.95.
        std::vector<int64_t> expected = by == CEvaluationOptions::WorstBy::Errors
            ? std::vector<int64_t>{2, 3, 5}
            : std::vector<int64_t>{3, 2, 1};
        // The same list is expected from one thread and from three, so the order must not depend
        // on which thread finishes first.
        for (const int threads : {1, 3}) {
            CEvaluationOptions options;
            options.nThreads = threads;
            options.nWorst = 3;
            options.worstBy = by;
            const CEvaluation e = Run(lines, options);
            std::vector<int64_t> records;
            for (const CJudgedSample& s : e.worst)
                records.push_back(s.nRecord);
            EXPECT_EQ(records, expected) << threads;
        }
    }
    CEvaluationOptions options;
    options.nWorst = 1;
    const CEvaluation e = Run(lines, options);
    // The order is left at its default here. The sample that comes back is record 2, the one with
    // most errors; by score it would have been record 3.
    ASSERT_EQ(e.worst.size(), 1u);
    // The label is given in its full-width form, the prediction as it was written.
    EXPECT_EQ(e.worst[0].label, QStringLiteral("１２"));
    EXPECT_EQ(e.worst[0].predicted, QStringLiteral("99"));
    EXPECT_EQ(e.worst[0].nSize, 12u + 4 + 6);
}

TEST_F(EvaluationTest, JsonHoldsTheRatesByFileAndLength)
{
    const CEvaluation e = Run("{\"record\": 1, \"text\": \"abd\"}\n{\"record\": 2, \"text\": \"12\"}\n");
    const QJsonObject o = EvaluationJson(e, {path}, 20);
    EXPECT_EQ(o[QStringLiteral("samples")].toInteger(), 2);
    EXPECT_EQ(o[QStringLiteral("characters")].toInteger(), 5);
    // One substitution, d for c, in five judged characters: 4 / 5, and 1 / 5 for the error rate.
    EXPECT_DOUBLE_EQ(o[QStringLiteral("ar")].toDouble(), 0.8);
    EXPECT_DOUBLE_EQ(o[QStringLiteral("cer")].toDouble(), 0.2);
    EXPECT_EQ(o[QStringLiteral("unpredicted")].toInteger(), 3);
    EXPECT_EQ(o[QStringLiteral("by_file")][path][QStringLiteral("samples")].toInteger(), 2);
    EXPECT_DOUBLE_EQ(
        o[QStringLiteral("by_length")][QStringLiteral("2")][QStringLiteral("exact")].toDouble(), 1.0);
    // The only label of length 1 has no prediction, so there are no characters to divide by and
    // the rate is null rather than 0.
    EXPECT_TRUE(o[QStringLiteral("by_length")][QStringLiteral("1")][QStringLiteral("ar")].isNull());
    // Without strict width the pair is named in ASCII, although the label itself is shown as
    // full-width ｃ.
    EXPECT_EQ(o[QStringLiteral("confusions")].toArray(),
        (QJsonArray{QJsonArray{QStringLiteral("c"), QStringLiteral("d"), 1}}));
}

} // namespace

namespace {

TEST(Alignment, MarksWhatDiffersInThePrediction)
{
    // 中文字 read as 中x字y: x substituted, y inserted; 我们 read as 们: 我 deleted before it.
    CAlignmentMarks marks = MarkAlignment(U"中文字", U"中x字y");
    // One flag for each predicted character, so the list is as long as the prediction, not the
    // label.
    EXPECT_EQ(marks.predictedDiffers, (std::vector<bool>{false, true, false, true}));
    EXPECT_TRUE(marks.deletedBefore.empty());
    marks = MarkAlignment(U"我们", U"们");
    EXPECT_EQ(marks.predictedDiffers, (std::vector<bool>{false}));
    // A deleted character has no place of its own in the prediction; it is noted as the index of
    // the predicted character it would stand before.
    EXPECT_EQ(marks.deletedBefore, (std::vector<int32_t>{0}));
    marks = MarkAlignment(U"abc", U"");
    // One entry for each deleted character, so the same index may repeat. With an empty prediction
    // index 0 is also its end.
    EXPECT_EQ(marks.deletedBefore, (std::vector<int32_t>{0, 0, 0}));
}

} // namespace
