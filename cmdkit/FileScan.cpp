/*
 * Reads one file in a single forward pass and adds up what it holds, handing each sample to the
 * caller on the way. Counts grow page by page, so a read that throws midway leaves those of the
 * pages already seen. Header size and length are set only once the pass has ended.
 */
#include "FileScan.h"

#include "FileSetRun.h"
#include "ToolCommon.h"

#include "ForwardPass.h"

namespace tool {

int CFileScan::Status() const { return problemCount == 0 ? kExitSuccess : kExitFileProblems; }

void ScanFile(const QString& path, CFileScan& scan, CFileSetProgress& progress,
    const std::function<void(const CSampleRef&)>& eachSample)
{
    CForwardPass pass(CForwardPass::Mode::ForwardOnly); // sizes, lines, labels and problems need no pixels
    CFileException error;
    if (!pass.Open(path, &error))
        throw error;
    CFileBytes bytes(progress);
    pass.Run([&](const CPageReader& page) {
        KeepProblems(page.m_problems, scan.problems, scan.problemCount);
        scan.pages = page.m_nPage;
        scan.records += page.m_nSamples;
        for (int k = 0; k < page.m_nSamples; ++k)
            eachSample(page.Sample(k));
        progress.AddSamples(static_cast<uint64_t>(page.m_nSamples));
        bytes.At(page.Position());
        return true;
    });
    const CPageReader& reader = pass.Reader();
    // The callback sees only the problems present when a page is delivered; those the reader holds
    // after the pass are added here.
    KeepProblems(reader.m_problems, scan.problems, scan.problemCount);
    scan.headerSize = reader.m_nHeaderSize;
    scan.length = reader.m_nFileLength;
    bytes.At(reader.m_nFileLength);
}

} // namespace tool
