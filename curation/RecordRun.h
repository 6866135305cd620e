#pragma once
// Records that follow one another directly in their file, copied into a new TCS file as one
// stretch of bytes (inside the kernel where it can): copying a sound file costs about what
// copying the file costs.

#include "TcsWriter.h"

#include <cstdint>

class CRecordRun {
public:
    explicit CRecordRun(CTcsWriter& writer) : m_writer(writer) {}

    /// The record of `size` bytes at `offset` in `source`, which must stay open until Flush.
    void Add(const CFile& source, uint64_t offset, uint64_t size)
    {
        if (m_records > 0 && (m_source != &source || offset != m_start + m_length))
            Flush();
        if (m_records == 0) {
            m_source = &source;
            m_start = offset;
        }
        m_length += size;
        ++m_records;
    }
    /// Copies what was gathered; before the source closes, before another record is written
    /// and before the writer's Commit.
    void Flush()
    {
        if (m_records > 0)
            m_writer.CopyRecords(*m_source, m_start, m_length, m_records);
        m_records = 0;
        m_length = 0;
    }

private:
    CTcsWriter& m_writer;
    const CFile* m_source = nullptr;
    uint64_t m_start = 0;
    uint64_t m_length = 0;
    int64_t m_records = 0;
};
