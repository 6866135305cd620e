#pragma once
// Checking a TCS file against its sources file. A record whose line has a sha256 must have those
// bytes, and its source the same pixels (and record words and size: a changed record differs
// from its source in its label and lines only); a record whose line has none must be its
// source's bytes exactly. Every record whose source is gone (the file, or a sound record at that
// offset) is named too, and every record the sources file does not list.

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
