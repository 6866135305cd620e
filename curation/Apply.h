#pragma once
// Applying changes: a new TCS file holding every record of the inputs in order, less the
// dropped ones, a relabelled record with its new label (LabelUnits.h), a re-lined one with its
// new lines and every other record byte for byte as it stands (copied inside the kernel where
// it can), with its sources file. Never in place: the output goes through the safe writer and
// may not be an input.
//
// A change names its file by the path given to apply (the same string, or the same file) and
// its record by number (ChangesFile.h). Every change is checked against the inputs as they are
// before anything is put in place: one whose sha256 is not that of the record now, whose record
// does not exist (or is damaged), or whose file is not among the inputs is refused with its line
// number, and then nothing is written.

#include "ChangesFile.h"
#include "CurationReport.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <span>
#include <stdexcept>
#include <vector>

struct CApplyRequest {
    QStringList files; ///< the TCS files, in order, as given
    QString output; ///< the TCS file to write
    QByteArray header; ///< the output's header, as it stands in a TCS file
    QStringList inputs; ///< every file read (the changes file, a header's file too)
    bool bSources = true; ///< write OUT.tcs.sources.jsonl
    bool bChecksums = false; ///< with the sha256 of each record written
};

struct CApplyResult {
    int64_t nRead = 0; ///< sound records of the inputs
    int64_t nWritten = 0;
    int64_t nDropped = 0;
    int64_t nRelabelled = 0;
    int64_t nRelined = 0; ///< records whose lines were replaced
    int64_t nProblems = 0; ///< problems met in the inputs (damaged records left out)
};

/// A change that cannot be applied.
struct CChangeRefusal {
    int64_t nLine = 0; ///< its line in the changes file (CChange::nLine)
    QString what; ///< why, in the user's language
    QString english;
};

/// The changes refused; nothing was written.
class CChangesRefused : public std::runtime_error {
public:
    explicit CChangesRefused(std::vector<CChangeRefusal> refusals);
    const std::vector<CChangeRefusal>& Refusals() const { return m_refusals; }

private:
    std::vector<CChangeRefusal> m_refusals;
};

/// Applies `changes` (in their order) to the request's files. Throws CChangesRefused, with every
/// change refused, when any is; CFileException for a file that cannot be read or written.
CApplyResult ApplyChanges(const CApplyRequest& request, std::span<const CChange> changes, const CCurationReport& report);
