/*
 * Ties curation's passes to the terminal: the report's callbacks feed the progress line and print
 * problems as they are met, and a changes file is read with its errors turned into ones that
 * callers can show.
 */
#include "CurationRun.h"

#include "ToolCommon.h"

#include "FileName.h"
#include "JsonLines.h"
#include "Translation.h"

#include <stdexcept>

namespace tool {

CCurationProgress::CCurationProgress(const char* label, const QStringList& files)
    : m_progress(label, static_cast<size_t>(files.size()), TotalLength(files))
{
    m_report.onProblem = [](const QString& file, const CTcsProblem& problem) { Error(ProblemMessage(file, problem)); };
    // The callback holds this object's address, so the object has to stay in place while a pass
    // uses the report.
    m_report.onProgress = [this](uint64_t bytes, uint64_t records) {
        m_progress.AddBytes(bytes);
        m_progress.AddSamples(records);
    };
    m_report.onFileDone = [this] { m_progress.FileDone(); };
}

CChangesRead ReadChangesFileOrSay(const QString& path)
{
    try {
        CChangesRead read = ReadChangesFile(path);
        if (read.nCutLastLine > 0)
            Error(Translate("CurationRun", "%1: line %2 is cut short (a crash while it was written?) and is left out")
                      .arg(DisplayFileName(path))
                      .arg(read.nCutLastLine));
        return read;
    } catch (const CJsonLineError& e) {
        throw std::runtime_error(e.Message().toStdString());
    }
}

} // namespace tool
