#pragma once
// Checking a TCS file against its sources file: every record whose bytes are no longer those its
// sources line gives (its sha256), or those of the record it was copied from, and every record
// whose source is gone (the file, or the record at that offset).

#include "CurationReport.h"
#include "CurationText.h"

#include <QString>

#include <cstdint>
#include <vector>

enum class CVerifyKind {
    Differs, ///< the record's bytes are not those its sources line or its source gives
    SourceGone, ///< the source file, or a record at the source's offset, is gone
    SourceChanged, ///< the source record's bytes are no longer those the record was copied from
    Unlisted, ///< the record has no line in the sources file, or a line names no record
};

struct CVerifyFinding {
    int64_t nRecord = 0; ///< in the file verified, from 1 (0: the sources file as a whole)
    CVerifyKind kind = CVerifyKind::Differs;
    QString what; ///< in the user's language
    QString english;
};

struct CVerifyResult {
    int64_t nRecords = 0; ///< sound records of the file
    int64_t nChecked = 0; ///< of them checked against a sha256 or their source
    std::vector<CVerifyFinding> findings; ///< in record order
    int64_t nProblems = 0; ///< problems of the file itself (reported through the report)
};

/// Verifies `path` against SourcesFileOf(path). Throws CFileException when either cannot be
/// read, CJsonLineError when the sources file is not one.
CVerifyResult VerifyFile(const QString& path, const CCurationReport& report);
