/*
 * Declares and reads the options that commands making a new TCS file have in common. The
 * constructor builds them, AddTo registers them with the parser, and after parsing Read fills
 * output, header and files, which Inputs then combines. Read must therefore succeed before those
 * fields are used.
 */
#include "NewTcsOptions.h"

#include "InputFiles.h"
#include "ToolCommon.h"

#include "FileName.h"
#include "Translation.h"

namespace tool {

CNewTcsOptions::CNewTcsOptions(const QString& outputHelp, const QString& outputValue)
    : m_output({QStringLiteral("o"), QStringLiteral("output")}, outputHelp, outputValue),
      m_header(QStringLiteral("header"),
          Translate("NewTcsOptions", "Copy the header of this TCS file (default: the first input's)."),
          QStringLiteral("FILE")),
      m_recursive(QStringLiteral("recursive"), Translate("NewTcsOptions", "Take the .tcs files of sub-folders too."))
{
}

void CNewTcsOptions::AddTo(QCommandLineParser& parser) const
{
    parser.addOptions({m_output, m_header, m_recursive});
    parser.addPositionalArgument(Translate("NewTcsOptions", "FILES"),
        Translate("NewTcsOptions", "TCS files and folders."), Translate("NewTcsOptions", "FILES..."));
}

// The status starts as a usage error and becomes kSound at the very end, so each early return
// already carries the right value.
bool CNewTcsOptions::Read(const QCommandLineParser& parser, const QString& usage, int* exitStatus)
{
    *exitStatus = kUsage;
    output = parser.value(m_output);
    header = parser.value(m_header);
    if (output.isEmpty()) {
        Error(Translate("NewTcsOptions", "the output is missing or empty: -o %1").arg(m_output.valueName()) +
            QLatin1Char('\n') + UsageLine(usage));
        return false;
    }
    const CInputFiles input = ExpandInputs(parser.positionalArguments(), parser.isSet(m_recursive));
    // Every failed input is reported before giving up, so the user sees them all in one run.
    for (const QString& failure : input.failures)
        Error(failure);
    if (!input.failures.isEmpty())
        return false;
    if (input.files.isEmpty()) {
        Error(Translate("NewTcsOptions", "no TCS files in %1")
                  .arg(parser.positionalArguments().join(QStringLiteral(", "))));
        return false;
    }
    files = input.files;
    *exitStatus = kSound;
    return true;
}

QStringList CNewTcsOptions::Inputs() const { return header.isEmpty() ? files : files + QStringList{header}; }

} // namespace tool
