#include "NewTcsOptions.h"

#include "FileSetRun.h"
#include "ToolCommon.h"

#include "Translation.h"

namespace tool {

CNewTcsOptions::CNewTcsOptions(CCommandLine& line, const QString& outputHelp, const QString& outputValue)
    : m_line(line),
      m_header(QStringLiteral("header"),
          Translate("NewTcsOptions", "Copy the header of this TCS file (default: the first input's)."),
          QStringLiteral("FILE"))
{
    line.AddFiles();
    line.AddOutput(outputHelp, outputValue);
    line.AddOption(m_header);
}

void CNewTcsOptions::Read()
{
    output = m_line.Output();
    header = m_line.Value(m_header);
    // The data set as every command lists it; a folder that could not be listed (reported
    // there) stops the command before anything is written.
    const CDataSet set(m_line.Positional(), m_line.Recursive());
    if (!set.ListedAll())
        throw CUsageError(UsageLine(m_line.Usage()));
    if (set.Files().isEmpty())
        m_line.Fail(Translate("NewTcsOptions", "no TCS files in %1").arg(m_line.Positional().join(QStringLiteral(", "))));
    files = set.Files();
}

QStringList CNewTcsOptions::Inputs() const { return header.isEmpty() ? files : files + QStringList{header}; }

} // namespace tool
