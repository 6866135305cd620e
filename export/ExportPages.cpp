/*
 * Walks an opened reader page by page, passing the undamaged samples in range to the exporter and
 * listing problems between pages.
 */
#include "ExportPages.h"

#include "Interrupt.h"
#include "Progress.h"

#include <vector>

namespace tool {

void CProblemList::ListNew()
{
    // m_listed lasts between calls: with 3 of 5 problems listed, only indices 3 and 4 follow.
    for (; m_asTheyCome && m_listed < m_reader.m_problems.size(); ++m_listed)
        Error(ProblemMessage(m_path, m_reader.m_problems[m_listed]));
}

bool ExportFile(CPageReader& reader, const CRecordRange& range, const CExportTarget& target,
    CSampleExporter& exporter, CFileSetProgress& progress, CProblemList& problems)
{
    CFileBytes bytes(progress);
    bool pastRange = false;
    while (reader.m_nSamples > 0 && !pastRange && !Interrupted()) {
        problems.ListNew();
        std::vector<int> taken;
        for (int k = 0; k < reader.m_nSamples && k < CPageReader::kSampleSlots; ++k) {
            const CSampleRef sample = reader.Sample(k);
            // Relies on ascending record numbers: with a range of 5 to 8, record 9 ends the file,
            // yet the slots already taken from its page are still exported.
            if (sample.nRecord > range.to) {
                pastRange = true;
                break;
            }
            // The samples of damaged records are left out (and their problems listed).
            if (sample.nRecord >= range.from && !sample.pProblem)
                taken.push_back(k);
        }
        exporter.AddSlots(reader, taken, target);
        progress.AddSamples(taken.size());
        bytes.At(reader.Position());
        if (!pastRange)
            reader.ReadPage();
    }
    // Problems met by the last ReadPage are listed here when it left no samples and so ended the
    // loop.
    problems.ListNew();
    bytes.At(reader.m_nFileLength);
    return !Interrupted();
}

} // namespace tool
