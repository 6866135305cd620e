#pragma once
// Working through the files of a data set, for every command that takes FILES...: the folders
// turned into their TCS files, each file worked on (several at a time on worker threads where
// the command asks for them), one progress line for all, a result for each file and the exit
// status of the whole. A file that cannot be read becomes its result's failure here and only
// here; the other files are still worked on.

#include "Progress.h"
#include "ToolCommon.h"

#include "PageReader.h"
#include "SafeWrite.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace tool {

/// Calls work(index, worker) once for each index from 0 to count - 1, on up to `threads`
/// threads (worker numbers 0 to threads - 1; one thread works in the caller's thread). Indexes
/// are taken in order, so the first files finish first. An exception from work stops the others
/// from taking more and is raised here once all have stopped.
void ForEachFile(size_t count, int threads, const std::function<void(size_t index, int worker)>& work);

/// The problems a report lists in full for a file; any more are only counted, so that memory
/// stays bounded on a file damaged in every record.
constexpr size_t kListedProblems = 10000;
/// Adds `problems` to a file's `listed` ones (up to kListedProblems) and to its `count`.
void KeepProblems(const std::vector<CTcsProblem>& problems, std::vector<CTcsProblem>& listed, int64_t& count);

/// Why a file could not be read (opened, or read to its end).
struct CFileFailure {
    QString english; ///< "NAME: cause", in English, as reports for scripts keep it
    QString shown; ///< the message in the user's language: "cannot read NAME: cause", "NAME: out of memory"
};

/// What came of one file.
struct CFileResult {
    std::optional<CFileFailure> failure;
    int status = kExitSuccess; ///< what the work gave, an ExitStatus
};

class CDataSet {
public:
    /// The files the arguments name, folders turned into their TCS files (with `recursive`, those
    /// of sub-folders too); what could not be listed is reported here.
    CDataSet(const QStringList& arguments, bool recursive);

    const QStringList& Files() const { return m_files; }
    /// False when a folder could not be listed (reported already).
    bool ListedAll() const { return m_listedAll; }
    /// True when the arguments name one file, not a folder: the commands then keep the layout
    /// of their output for one file.
    bool OneFileNamed() const { return m_oneFileNamed; }
    size_t Count() const { return static_cast<size_t>(m_files.size()); }
    /// The files, looked up once: whatever a command writes may replace none of them, read or
    /// still to be read.
    const CFileIdentities& Inputs() const { return m_inputs; }

    /// The threads a run on `jobs` threads uses: no more than there are files.
    int Threads(int jobs) const;

    /// When a failure is reported: at once, or by the command after its report (Report).
    enum class Reporting { AsTheyCome, Later };
    /// One file's work; gives its status (kExitSuccess, kExitFileProblems, ...).
    using Work = std::function<int(size_t index, int worker, CFileSetProgress& progress)>;
    /// Works on every file, on up to `threads` threads (never more than files), under one
    /// progress line labelled `label` (marked with QT_TRANSLATE_NOOP("Progress", ...)). A file
    /// that cannot be read (CFileException) or does not fit in memory becomes its result's
    /// failure; a failure to write ends the whole run. Once interrupted, no file is begun.
    std::vector<CFileResult> Run(const char* label, int threads, Reporting reporting, const Work& work) const;

    /// 0 sound, 1 problems found, 2 a folder not listed or a file not read, kExitInterrupted.
    int ExitStatus(const std::vector<CFileResult>& results) const;

    /// The failure's message on standard error.
    static void Report(const CFileFailure& failure);

private:
    QStringList m_files;
    bool m_oneFileNamed = false;
    bool m_listedAll = true;
    CFileIdentities m_inputs;
};

} // namespace tool
