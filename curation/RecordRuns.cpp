/*
 * Gathers adjoining records of one source into a pending stretch, which goes to the writer when a
 * record does not adjoin it or on Flush.
 */
#include "RecordRuns.h"

#include "TcsWriter.h"

void CRecordRuns::Add(const CFile& source, uint64_t offset, uint64_t size)
{
    if (m_records > 0 && (&source != m_source || offset != m_start + m_length))
        Flush();
    if (m_records == 0) {
        m_source = &source;
        m_start = offset;
    }
    m_length += size;
    ++m_records;
}

void CRecordRuns::Flush()
{
    if (m_records == 0)
        return;
    m_writer.CopyRecords(*m_source, m_start, m_length, m_records);
    m_source = nullptr;
    m_length = 0;
    m_records = 0;
}
