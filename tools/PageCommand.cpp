// tcstool page FILE K [--json]: the samples of page K, as the viewer reads them.
#include "Commands.h"
#include "SampleJson.h"
#include "ToolCommon.h"

#include "FileName.h"
#include "LabelText.h"
#include "PageLayout.h"
#include "Translation.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace tool {

namespace {

// The table is built as one string from what the reader holds. A page with no samples gives only
// the heading, with a count of 0; samples and lines are numbered from 1 though their indexes start
// at 0.
QString SampleTable(const CPageReader& r)
{
    // Title and count go into one arg call, which fills both places at once: a title that holds
    // the characters %2 is then not taken for a place to fill. The label and its hexadecimal form
    // share a call below for the same reason.
    QString out = QStringLiteral("%1: %2 sample(s)\n")
                      .arg(DisplayFileName(EnglishPageTitle(r)), QString::number(r.m_nSamples));
    for (int k = 0; k < r.m_nSamples; ++k) {
        const CSampleRef s = r.Sample(k);
        out += QStringLiteral("  sample %1: %2 x %3, %4 line(s), label \"%5\" (%6)\n")
                   .arg(k + 1)
                   .arg(s.nWidth)
                   .arg(s.nHeight)
                   .arg(s.nLineCount)
                   .arg(LabelToText(s.label.data(), s.label.size()),
                       QString::fromStdString(LabelToHex(s.label.data(), s.label.size())));
        for (size_t j = 0; j < s.lines.size(); ++j) {
            const CGroundTruthLine& l = s.lines[j];
            out += QStringLiteral("    line %1: (%2, %3) to (%4, %5)\n")
                       .arg(j + 1)
                       .arg(l.x1)
                       .arg(l.y1)
                       .arg(l.x2)
                       .arg(l.y2);
        }
    }
    return out;
}

} // namespace

// Steps over the pages before the wanted one and reads that one: page 3 takes two PassOverPage
// calls, then ReadPage. Expects page to be at least 1; a file that does not open ends in a
// CFileException.
void ReadToPage(CPageReader& reader, const QString& path, long long page)
{
    CFileException error;
    if (!reader.OpenTcsFileHeader(path, &error))
        throw error;
    for (long long k = 1; k < page; ++k) {
        reader.PassOverPage();
        // A page number past the end leaves the reader with no samples, so PageCommand prints an
        // empty page.
        if (reader.m_nSamples == 0)
            return; // the end of the file
    }
    reader.ReadPage();
}

int ReportProblems(const CPageReader& reader, const QString& path)
{
    for (const CTcsProblem& p : reader.m_problems)
        Error(ProblemMessage(path, p));
    return reader.m_problems.empty() ? kSound : kProblems;
}

int PageCommand(const QStringList& arguments)
{
    const QString usage = Translate("PageCommand", "tcstool page FILE K [--json]");
    QCommandLineParser parser;
    parser.setApplicationDescription(
        Translate("PageCommand", "Show page K (counted from 1) of a TCS file as the viewer reads it."));
    const QCommandLineOption json(QStringLiteral("json"), Translate("PageCommand", "Print one JSON object."));
    parser.addOption(json);
    parser.addPositionalArgument(Translate("PageCommand", "FILE"), Translate("PageCommand", "The TCS file."));
    parser.addPositionalArgument(QStringLiteral("K"), Translate("PageCommand", "The page number, from 1."));
    int status = kSound;
    // When Parse returns false the command ends here, with the exit status Parse left in status.
    if (!Parse(parser, arguments, 2, usage, &status))
        return status;
    const QString path = parser.positionalArguments().at(0);
    const long long page = PositiveNumber(parser.positionalArguments().at(1));
    // Zero is how PositiveNumber tells that the text is no usable page number.
    if (page == 0) {
        Error(Translate("PageCommand", "the page number must be a whole number from 1: %1")
                  .arg(DisplayFileName(parser.positionalArguments().at(1))) +
            QLatin1Char('\n') + UsageLine(usage));
        return kUsage;
    }

    CPageReader reader(CReaderMode{.bSkipPixels = true}); // nothing printed here needs the pixels
    ReadToPage(reader, path, page);

    if (parser.isSet(json)) {
        QJsonArray samples;
        for (int k = 0; k < reader.m_nSamples; ++k)
            samples.append(SampleJson(reader.Sample(k)));
        const QJsonObject object{
            {QStringLiteral("page"), reader.m_nPage}, {QStringLiteral("samples"), samples}};
        Print(QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact)) + QLatin1Char('\n'));
    } else {
        Print(SampleTable(reader));
    }
    // Problems are reported after the page's output, so a page with problems is still shown and
    // the exit status tells of them.
    return ReportProblems(reader, path);
}

} // namespace tool
