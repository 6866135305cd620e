/*
 * Ties a shared set of options to a command's line in two phases: the constructor registers them,
 * and Read, called once the line is parsed, turns the answers into public fields. Read checks the
 * options against each other before it builds the data set. The command line is kept by reference,
 * so it has to outlive this object.
 */
#include "NewTcsOptions.h"

#include "FileSetRun.h"
#include "ToolCommon.h"

#include "Translation.h"

namespace tool {

CNewTcsOptions::CNewTcsOptions(CCommandLine& line, const QString& outputHelp, const QString& outputValue)
    : m_line(line),
      m_header(QStringLiteral("header"),
          Translate("NewTcsOptions", "Copy the header of this TCS file (default: the first input's)."),
          QStringLiteral("FILE")),
      m_noSources(QStringLiteral("no-sources"),
          Translate("NewTcsOptions", "Write no OUT.tcs.sources.jsonl (a line for each record naming the file and record it came from).")),
      m_checksums(QStringLiteral("checksums"),
          Translate("NewTcsOptions", "Give each line of the sources file the SHA-256 of its record's bytes, for tcstool verify."))
{
    line.AddFiles();
    line.AddOutput(outputHelp, outputValue);
    line.AddOption(m_header);
    line.AddOption(m_noSources);
    line.AddOption(m_checksums);
}

void CNewTcsOptions::Read()
{
    output = m_line.Output();
    header = m_line.Value(m_header);
    bSources = !m_line.IsSet(m_noSources);
    bChecksums = m_line.IsSet(m_checksums);
    if (bChecksums && !bSources)
        m_line.Fail(Translate("NewTcsOptions", "--checksums goes into the sources file, which --no-sources leaves out"));
    // The data set as every command lists it; a folder that could not be listed (reported
    // there) stops the command before anything is written.
    const CDataSet set(m_line.Positional(), m_line.Recursive());
    if (!set.ListedAll())
        throw CUsageError(UsageLine(m_line.Usage()));
    // Tested after ListedAll, so a folder that could not be listed is not reported as one without
    // TCS files.
    if (set.Files().isEmpty())
        m_line.Fail(Translate("NewTcsOptions", "no TCS files in %1").arg(m_line.Positional().join(QStringLiteral(", "))));
    files = set.Files();
}

// With a.tcs and b.tcs as inputs and h.tcs as header this gives three names; a header that is
// itself an input appears twice.
QStringList CNewTcsOptions::Inputs() const { return header.isEmpty() ? files : files + QStringList{header}; }

} // namespace tool
