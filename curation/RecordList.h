#pragma once
// The sound records of one TCS file with what diff and verify compare them by: where each
// stands and the digests of its bytes, read in one pass.

#include "CurationReport.h"
#include "RecordHash.h"

#include <QString>

#include <cstdint>
#include <vector>

struct CListedRecord {
    int64_t nRecord = 0; ///< from 1, every record counted
    uint64_t nOffset = 0;
    uint64_t nSize = 0;
    CSha256 whole{}; ///< of all its bytes
    /// Of the bytes a relabel and new lines leave as they are: the record words, the height,
    /// the width and the pixels.
    CSha256 content{};
};

struct CRecordList {
    std::vector<CListedRecord> records; ///< sound ones, in file order
    int64_t nLastRecord = 0; ///< the number of the last record read, sound or not
    int64_t nProblems = 0;
};

/// Reads `path` once, hashing each sound record (its problems go to the report). Throws
/// CFileException.
CRecordList ListRecords(const QString& path, const CCurationReport& report, bool content = true);
