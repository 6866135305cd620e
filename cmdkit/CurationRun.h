#pragma once
// What the commands on curation's passes (apply, diff, verify, salvage) share: a progress line
// for the pass and the problems it meets named on standard error, and a changes file read with
// a cut-off last line told.

#include "Progress.h"

#include "ChangesFile.h"
#include "CurationReport.h"

#include <QStringList>

namespace tool {

/// Progress on a terminal over `files`, and each problem named as the other commands name it.
class CCurationProgress {
public:
    CCurationProgress(const char* label, const QStringList& files);
    /// The report to hand to the pass; valid while this object lives.
    const CCurationReport& Report() const { return m_report; }
    void Finish() { m_progress.Finish(); }

private:
    CFileSetProgress m_progress;
    CCurationReport m_report;
};

/// Reads a changes file; a last line cut off by a crash is named on standard error (and left
/// out). A bad line throws std::runtime_error with the file, the line number and what is wrong.
CChangesRead ReadChangesFileOrSay(const QString& path);

} // namespace tool
