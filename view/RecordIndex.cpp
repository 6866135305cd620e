/*
 * Walks a file page by page with a reader of its own until a page has no samples, gathering page
 * starts, the records without a problem and the problems met. A failed open throws the
 * CFileException; an onPage that returns false empties the index and ends the walk with false.
 */
#include "view/RecordIndex.h"

#include <iterator>

bool CRecordIndex::Build(const QString& path, const PageCallback& onPage)
{
    *this = CRecordIndex();
    CPageReader reader;
    reader.m_bSkipPixels = true;
    reader.m_bForwardOnly = true;
    CFileException error;
    if (!reader.OpenTcsFile(path, &error))
        throw error;
    m_nFileLength = reader.m_nFileLength;
    m_nHeaderSize = reader.m_nHeaderSize;

    const auto takeProblems = [&] {
        m_problems.insert(m_problems.end(), std::make_move_iterator(reader.m_problems.begin()),
            std::make_move_iterator(reader.m_problems.end()));
        reader.m_problems.clear();
    };
    while (reader.m_nSamples > 0) {
        m_pageStarts.push_back(reader.Sample(0).nOffset);
        for (int k = 0; k < reader.m_nSamples; ++k) {
            const CSampleRef sample = reader.Sample(k);
            if (!sample.pProblem)
                m_entries.push_back(CEntry{sample.nRecord, sample.nOffset});
        }
        // Records with a problem count here too, though they got no entry: 20 samples, one with a
        // problem, add 20 records and 19 entries.
        m_nRecords += reader.m_nSamples;
        if (onPage && !onPage(reader)) {
            *this = CRecordIndex();
            return false;
        }
        takeProblems();
        reader.ReadPage();
    }
    takeProblems();
    return true;
}
