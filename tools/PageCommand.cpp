// tcstool page FILE K [--json]: the samples of page K, as the viewer reads them.
#include "CommandLine.h"
#include "Commands.h"
#include "SampleJson.h"
#include "ToolCommon.h"

#include "FileName.h"
#include "LabelText.h"
#include "PageTitle.h"
#include "Translation.h"

namespace tool {

namespace {

// Builds the whole table as one string from the page the reader holds. Samples and lines are
// numbered from 1 in the text while the loops count from 0, so r.Sample(0) is printed as "sample
// 1".
QString SampleTable(const CPageReader& r)
{
    QString out = QStringLiteral("%1: %2 sample(s)\n")
                      .arg(DisplayFileName(EnglishPageTitle(r)), QString::number(r.m_nSamples));
    for (int k = 0; k < r.m_nSamples; ++k) {
        const CSampleRef s = r.Sample(k);
        // The label is shown twice, as text and as hex. Both strings go in with one arg call,
        // which fills %5 and %6 in a single pass: a label that itself contains "%6" is printed as
        // it is.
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

int PageCommand(const QStringList& arguments)
{
    CCommandLine command(Translate("PageCommand", "tcstool page FILE K [--json]"),
        Translate("PageCommand", "Show page K (counted from 1) of a TCS file as the viewer reads it."));
    command.AddJson();
    command.AddPositional(Translate("PageCommand", "FILE"), Translate("PageCommand", "The TCS file."));
    command.AddPositional(QStringLiteral("K"), Translate("PageCommand", "The page number, from 1."));
    // The 2 stands for FILE and K, which at(0) and PageNumber(1) below take by position.
    if (!command.Parse(arguments, 2))
        return kExitSuccess;
    const QString path = command.Positional().at(0);
    const long long page = command.PageNumber(1);

    CPageReader reader(CReaderMode{.bSkipPixels = true}); // nothing printed here needs the pixels
    ReadToPage(reader, path, page);

    // The page number printed in JSON is the one the reader holds, not the argument K. A page
    // without samples gives an empty array, "samples":[].
    if (command.Json()) {
        // {"page":K,"samples":[...]}, as a compact QJsonDocument of it would be.
        QByteArray json = "{\"page\":" + QByteArray::number(reader.m_nPage) + ",\"samples\":[";
        for (int k = 0; k < reader.m_nSamples; ++k) {
            if (k > 0)
                json += ',';
            AppendSampleJson(json, reader.Sample(k));
        }
        json += "]}\n";
        Print(QString::fromUtf8(json));
    } else {
        Print(SampleTable(reader));
    }
    // Comes after the printing, so the samples that could be read are shown even when problems
    // decide the exit status.
    return ReportProblems(reader, path);
}

} // namespace tool
