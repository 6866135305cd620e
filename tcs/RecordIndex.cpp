#include "RecordIndex.h"

#include "ForwardPass.h"

bool CRecordIndex::Build(const QString& path, const PageCallback& onPage)
{
    *this = CRecordIndex();
    CForwardPass pass(CForwardPass::Mode::ForwardOnly);
    CFileException error;
    if (!pass.Open(path, &error))
        throw error;
    m_fileStatus = pass.Reader().m_file.GetStatus();
    pass.ReadHeader();
    m_nFileLength = pass.Reader().m_nFileLength;
    m_nHeaderSize = pass.Reader().m_nHeaderSize;

    const auto takeProblems = [this](const CPageReader& reader) {
        m_problems.insert(m_problems.end(), reader.m_problems.begin(), reader.m_problems.end());
    };
    const bool complete = pass.Run([&](const CPageReader& page) {
        m_pageStarts.push_back(page.Sample(0).nOffset);
        for (int k = 0; k < page.m_nSamples; ++k) {
            const CSampleRef sample = page.Sample(k);
            if (!sample.pProblem)
                m_entries.push_back(CEntry{sample.nRecord, sample.nOffset, sample.nSize});
        }
        m_nRecords += page.m_nSamples;
        if (onPage && !onPage(page))
            return false;
        takeProblems(page);
        return true;
    });
    if (!complete) {
        *this = CRecordIndex();
        return false;
    }
    takeProblems(pass.Reader());
    return true;
}
