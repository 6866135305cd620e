#pragma once
// Going past damage that ends the readable part of a TCS file. After the header, records are
// read as the reader reads them; where a record cannot be read (its counts or sizes are out of
// range, or it runs past the end of the file), the bytes after it are searched, one offset at a
// time, for the next place where a run of records reads soundly: a record that is sound, not
// empty and whose ground-truth lines lie within its image (as real samples' do, and bytes that
// only look like a record mostly do not), followed by at least kSalvageFollowing more such
// records (or by the end of the file, met exactly at a record's end, sooner). Reading goes on from there to the end of the file or
// to the next damage. Every record found is copied byte for byte; every byte range passed over
// is named. No record is ever made that was not in the file.

#include "CurationReport.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

/// K: the sound records that must follow a place for reading to go on from it.
constexpr int kSalvageFollowing = 4;

struct CSkippedRange {
    uint64_t nFrom = 0; ///< the first byte passed over
    uint64_t nTo = 0; ///< the byte after the last one
};

struct CSalvageResult {
    int64_t nRecords = 0; ///< records copied
    int64_t nBeforeDamage = 0; ///< of them, the ones before the first damage
    std::vector<CSkippedRange> skipped;
    uint64_t nFileLength = 0;
};

/// Copies what `input` holds into `output` (its header, then the records found), whole or not
/// at all. inputs: files read, which output may not be. Throws CFileException, or
/// std::runtime_error (the user's language) when the input has no usable header.
CSalvageResult SalvageFile(const QString& input, const QString& output, const QStringList& inputs,
    const CCurationReport& report);
