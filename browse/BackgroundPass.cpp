#include "BackgroundPass.h"

#include <memory>

CBackgroundPass::~CBackgroundPass() { Cancel(); }

bool CBackgroundPass::Start(const CFile& file, std::vector<uint64_t> pageStarts, Job job)
{
    Cancel();
    // The handle is taken here, on the caller's thread, while `file` is surely the one shown.
    auto pass = std::make_unique<CForwardPass>(CForwardPass::Mode::KeepPageStarts);
    if (!pass->OpenDuplicate(file))
        return false;
    m_bCancelled = false;
    m_bRunning = true;
    m_thread = std::thread(
        [this, pass = std::move(pass), starts = std::move(pageStarts), job = std::move(job)]() mutable {
            try {
                pass->InstallPageStarts(starts);
                job(*pass, m_bCancelled);
            } catch (...) {
                // A read error or a failed allocation ends the pass; its job tells nobody.
            }
            pass.reset();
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
