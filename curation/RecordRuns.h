#pragma once
// Copies records into a new TCS file in runs: records that follow one another directly in
// their file are copied as one stretch of bytes, inside the kernel where it can, so that copying
// a sound file costs about what copying the file costs.

#include <cstdint>

class CFile;
class CTcsWriter;

class CRecordRuns {
public:
    explicit CRecordRuns(CTcsWriter& writer) : m_writer(writer) { }

    /// The record of `size` bytes at `offset` in `source`, which must stay open until Flush.
    void Add(const CFile& source, uint64_t offset, uint64_t size);
    /// Copies the run gathered so far; called before its file closes and before the writer's
    /// Commit.
    void Flush();

private:
    CTcsWriter& m_writer;
    const CFile* m_source = nullptr;
    uint64_t m_start = 0;
    uint64_t m_length = 0;
    int64_t m_records = 0;
};
