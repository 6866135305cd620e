/*
 * Reads a TCS file once from front to back, page by page, and turns each sample without a problem
 * into a list entry with its digests. Problems are counted and passed on as their page comes by,
 * and progress is told after each page. A file that does not open throws before anything is
 * listed.
 */
#include "RecordList.h"

#include "ForwardPass.h"

CRecordList ListRecords(const QString& path, const CCurationReport& report, bool content)
{
    CForwardPass pass(CForwardPass::Mode::ForwardOnly);
    CFileException error;
    if (!pass.Open(path, &error))
        throw error;
    CRecordList list;
    auto tell = [&](const std::vector<CTcsProblem>& problems) {
        for (const CTcsProblem& problem : problems) {
            ++list.nProblems;
            if (report.onProblem)
                report.onProblem(path, problem);
        }
    };
    uint64_t counted = 0;
    CSha256Hasher hasher;
    pass.Run([&](const CPageReader& page) {
        tell(page.m_problems);
        for (int k = 0; k < page.m_nSamples; ++k) {
            const CSampleRef sample = page.Sample(k);
            // Set ahead of the problem test, so a damaged record at the end still moves it.
            list.nLastRecord = sample.nRecord;
            if (sample.pProblem)
                continue;
            CListedRecord record;
            record.nRecord = sample.nRecord;
            record.nOffset = sample.nOffset;
            record.nSize = sample.nSize;
            record.whole = Sha256OfFileBytes(page.m_file, sample.nOffset, sample.nSize);
            if (content) {
                // Height, width and pixels end the record: a 64 by 64 image gives 4 + 4096 = 4100
                // bytes. The lines and the label lie before them and stay out of this digest.
                const uint64_t tail = 4 + static_cast<uint64_t>(sample.nWidth) * static_cast<uint64_t>(sample.nHeight);
                AddFileBytes(hasher, page.m_file, sample.nOffset, 4);
                AddFileBytes(hasher, page.m_file, sample.nOffset + sample.nSize - tail, tail);
                record.content = hasher.Finish();
            }
            list.records.push_back(record);
        }
        if (report.onProgress) {
            // Position runs on from page to page while the report takes steps: 1000, then 2500, is
            // told as 1000 and 1500.
            report.onProgress(page.Position() - counted, static_cast<uint64_t>(page.m_nSamples));
            counted = page.Position();
        }
        return true;
    });
    tell(pass.Reader().m_problems);
    if (report.onFileDone)
        report.onFileDone();
    return list;
}
