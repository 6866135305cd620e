#pragma once
// Work done on worker threads and taken back in the order it was handed out. The caller fills
// a job, submits it, and takes finished jobs back oldest first; a fixed ring of jobs is used over
// and over, so whatever memory a job keeps (buffers, images) serves the next job in its slot.
// A job may be submitted in parts that several workers do side by side (each part a share of
// the job's own items); the job is done when all of its parts are. With one thread the work is
// done in the caller's thread, at Submit, with no locking at all.

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

template <typename Job> class COrderedPipeline {
public:
    /// work(job, worker) runs on worker `worker` (0 to threads - 1) and must not throw.
    COrderedPipeline(int threads, size_t jobsInFlight, std::function<void(Job&, int)> work)
        : COrderedPipeline(threads, jobsInFlight,
              [work = std::move(work)](Job& job, int worker, size_t, size_t) { work(job, worker); })
    {
    }
    /// work(job, worker, part, parts) does part `part` (0 to parts - 1) of a job submitted in
    /// `parts` parts, on worker `worker`; parts of one job may run at once. It must not throw.
    COrderedPipeline(int threads, size_t jobsInFlight, std::function<void(Job&, int, size_t, size_t)> work)
        : m_work(std::move(work)), m_slots(std::max<size_t>(jobsInFlight, 1)), m_state(m_slots.size(), kFree),
          m_partsLeft(m_slots.size(), 0)
    {
        if (threads > 1)
            for (int t = 0; t < threads; ++t)
                m_threads.emplace_back([this, t] { Work(t); });
    }
    ~COrderedPipeline()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
            m_queue.clear();
        }
        m_queued.notify_all();
        for (std::thread& t : m_threads)
            t.join();
    }
    COrderedPipeline(const COrderedPipeline&) = delete;
    COrderedPipeline& operator=(const COrderedPipeline&) = delete;

    /// True when every slot is handed out: take the oldest job back before filling another.
    bool Full() const { return m_submitted - m_taken == m_slots.size(); }
    /// The slot to fill next (only when not Full). It holds what its last job left in it.
    Job& Next() { return m_slots[m_submitted % m_slots.size()]; }
    /// The workers that do the jobs (0 when the caller does them).
    size_t Threads() const { return m_threads.size(); }
    /// Hands the filled slot to the workers, in `parts` parts (at least 1).
    void Submit(size_t parts = 1)
    {
        parts = std::max<size_t>(parts, 1);
        const size_t slot = m_submitted % m_slots.size();
        ++m_submitted;
        if (m_threads.empty()) {
            for (size_t part = 0; part < parts; ++part)
                m_work(m_slots[slot], 0, part, parts);
            m_state[slot] = kDone;
            return;
        }
        {
            std::lock_guard lock(m_mutex);
            m_state[slot] = kQueued;
            m_partsLeft[slot] = parts;
            for (size_t part = 0; part < parts; ++part)
                m_queue.push_back(CPart{slot, part, parts});
        }
        // One worker takes each part; the others sleep on, and the caller is not woken for it.
        if (parts >= m_threads.size())
            m_queued.notify_all();
        else
            for (size_t part = 0; part < parts; ++part)
                m_queued.notify_one();
    }

    /// Jobs handed out and not taken back yet.
    size_t Pending() const { return m_submitted - m_taken; }
    /// The oldest job handed out, once it is done (waiting for it when `wait`); null when
    /// there is none, or it is not done and `wait` is false. Give it back with Release.
    Job* Oldest(bool wait)
    {
        if (m_taken == m_submitted)
            return nullptr;
        const size_t slot = m_taken % m_slots.size();
        if (!m_threads.empty()) {
            std::unique_lock lock(m_mutex);
            if (wait)
                m_done.wait(lock, [&] { return m_state[slot] == kDone; });
            else if (m_state[slot] != kDone)
                return nullptr;
        }
        return &m_slots[slot];
    }
    /// Frees the oldest job's slot for Next.
    void Release()
    {
        const size_t slot = m_taken % m_slots.size();
        ++m_taken;
        std::lock_guard lock(m_mutex);
        m_state[slot] = kFree;
    }
    /// Drops the jobs (and parts) not begun yet and waits for those being worked on. Oldest
    /// then returns the dropped jobs too, as they were filled: the work itself must leave a mark
    /// in a job.
    void Cancel()
    {
        std::unique_lock lock(m_mutex);
        for (const CPart& part : m_queue)
            if (--m_partsLeft[part.slot] == 0)
                m_state[part.slot] = kDone;
        m_queue.clear();
        m_done.wait(lock, [&] { return m_busy == 0; });
    }

private:
    enum State { kFree, kQueued, kBusy, kDone };
    struct CPart {
        size_t slot;
        size_t part;
        size_t parts;
    };

    void Work(int worker)
    {
        for (;;) {
            CPart part{};
            {
                std::unique_lock lock(m_mutex);
                m_queued.wait(lock, [&] { return m_stopping || !m_queue.empty(); });
                if (m_queue.empty())
                    return;
                part = m_queue.front();
                m_queue.pop_front();
                m_state[part.slot] = kBusy;
                ++m_busy;
            }
            m_work(m_slots[part.slot], worker, part.part, part.parts);
            bool wake = false;
            {
                std::lock_guard lock(m_mutex);
                const bool done = --m_partsLeft[part.slot] == 0;
                if (done)
                    m_state[part.slot] = kDone;
                --m_busy;
                wake = done || m_busy == 0;
            }
            // Only the caller waits for jobs done (the oldest, or all of them at Cancel).
            if (wake)
                m_done.notify_all();
        }
    }

    std::function<void(Job&, int, size_t, size_t)> m_work;
    std::vector<Job> m_slots;
    std::vector<State> m_state;
    std::vector<size_t> m_partsLeft; // of each slot queued or being worked on
    size_t m_submitted = 0;
    size_t m_taken = 0;
    std::mutex m_mutex;
    // Workers wait for a job queued, the caller for a job done: each wakes only those it concerns.
    std::condition_variable m_queued;
    std::condition_variable m_done;
    std::deque<CPart> m_queue;
    size_t m_busy = 0;
    bool m_stopping = false;
    std::vector<std::thread> m_threads;
};
