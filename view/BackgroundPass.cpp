/*
 * Runs one job at a time on its own thread, with a reader of its own over a duplicate of the file.
 */
#include "view/BackgroundPass.h"

#include <memory>

CBackgroundPass::~CBackgroundPass() { Cancel(); }

bool CBackgroundPass::Start(const CFile& file, std::vector<uint64_t> pageStarts, Job job)
{
    // Joins the previous thread even if its job has ended; assigning to a joinable std::thread
    // would terminate the program.
    Cancel();
    auto reader = std::make_unique<CPageReader>();
    reader->m_bSkipPixels = true;
    if (!reader->m_file.OpenDuplicate(file))
        return false;
    reader->m_bFileOpen = true;
    m_bCancelled = false;
    // Set before the thread exists, so a quick job's false is not overwritten.
    m_bRunning = true;
    m_thread = std::thread(
        [this, reader = std::move(reader), starts = std::move(pageStarts), job = std::move(job)]() mutable {
            try {
                reader->ReadHeader();
                reader->InstallPageStarts(starts);
                job(*reader, m_bCancelled);
            } catch (...) {
                // A read error or a failed allocation ends the pass; its job tells nobody.
            }
            reader.reset();
            m_bRunning = false;
        });
    return true;
}

void CBackgroundPass::Cancel()
{
    m_bCancelled = true;
    if (m_thread.joinable())
        m_thread.join();
    m_bRunning = false;
}
