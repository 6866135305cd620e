#include "BackgroundPass.h"

#include <memory>

CBackgroundPass::~CBackgroundPass() { Cancel(); }

bool CBackgroundPass::Start(const CFile& file, std::vector<uint64_t> pageStarts, Job job, Ended ended)
{
    Cancel();
    // The handle is taken here, on the caller's thread, while `file` is surely the one shown.
    auto pass = std::make_unique<CForwardPass>(CForwardPass::Mode::KeepPageStarts);
    if (!pass->OpenDuplicate(file))
        return false;
    m_bCancelled = false;
    m_bRunning = true;
    m_thread = std::thread(
        [this, pass = std::move(pass), starts = std::move(pageStarts), job = std::move(job),
            ended = std::move(ended)]() mutable {
            // The thread's end: what the job throws is handed over, not lost with the thread.
            std::exception_ptr failure;
            try {
                pass->InstallPageStarts(starts);
                job(*pass, m_bCancelled);
            } catch (...) {
                failure = std::current_exception();
            }
            if (!m_bCancelled && ended)
                ended(*pass, std::move(failure));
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
