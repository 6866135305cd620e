#pragma once
// A pass over the open TCS file that runs beside the window: on a thread of its own, as a
// forward pass that passes over the pixels (CForwardPass: it reads sizes, lines and labels), on
// a handle of its own to the very file the view has open. The totals, Go To and Find run on it,
// so none of them blocks the window or disturbs the view's reading.

#include "ForwardPass.h"

#include <atomic>
#include <exception>
#include <functional>
#include <thread>
#include <vector>

class CBackgroundPass {
public:
    /// The work of a pass. It should return soon after `cancelled` becomes true.
    using Job = std::function<void(CForwardPass& pass, const std::atomic<bool>& cancelled)>;
    /// Called on the pass's thread when its job has ended, unless the pass was cancelled:
    /// failure holds what the job threw (a read error, a failed allocation), and is null when
    /// it returned. It is the caller's to hand to the window's thread and report there.
    using Ended = std::function<void(const CForwardPass& pass, std::exception_ptr failure)>;

    CBackgroundPass() = default;
    /// Cancels the pass and waits for it.
    ~CBackgroundPass();
    CBackgroundPass(const CBackgroundPass&) = delete;
    CBackgroundPass& operator=(const CBackgroundPass&) = delete;

    /// Cancels the pass running, if any, then runs the job on a new thread. Its pass has the
    /// file that `file` has open, keeps the page start table, has read the header, knows the
    /// page starts given (entry k is the start of page k + 1) and has read no page yet: Run
    /// begins at any page whose start it knows. False, with nothing started, when the file
    /// cannot be opened again. The job does not catch: what it throws ends the pass and goes to
    /// `ended`.
    bool Start(const CFile& file, std::vector<uint64_t> pageStarts, Job job, Ended ended);
    /// Asks the job to stop and waits until it has.
    void Cancel();
    /// True from Start until the job has returned.
    bool IsRunning() const { return m_bRunning.load(); }

private:
    std::thread m_thread;
    std::atomic<bool> m_bCancelled{false};
    std::atomic<bool> m_bRunning{false};
};
