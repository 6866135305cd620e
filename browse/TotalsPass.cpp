/*
 * Counts a file's pages, samples and problems on a background thread while others can read the
 * results so far. The first callback in Start adds each page to counters that need no lock;
 * KeepProblems and, at intervals, Publish store the findings in fields guarded by m_mutex, which
 * the getters copy out. The second callback publishes once more when the pass ends.
 */
#include "TotalsPass.h"

#include <chrono>

bool CTotalsPass::Start(const CFile& file, Notify notify)
{
    // The old pass is stopped before its callback and counters are replaced, since its thread uses
    // them without a lock.
    Cancel();
    m_notify = std::move(notify);
    m_nCounted = 0;
    m_bMetDamage = false;
    return m_pass.Start(
        file, {},
        [this](CForwardPass& pass, const std::atomic<bool>& cancelled) {
            using Clock = std::chrono::steady_clock;
            // Due at once, so the first page is published without a wait.
            auto nextNote = Clock::now();
            pass.Run([&](const CPageReader& page) {
                if (cancelled)
                    return false;
                m_nCounted += page.m_nSamples;
                m_bMetDamage = m_bMetDamage || !page.m_problems.empty();
                KeepProblems(page.m_problems);
                if (Clock::now() >= nextNote) {
                    Publish(page, m_nCounted, m_bMetDamage, false);
                    nextNote = Clock::now() + std::chrono::milliseconds(kNotifyMilliseconds);
                }
                return true;
            });
        },
        [this](const CForwardPass& pass, std::exception_ptr failure) {
            const bool complete = !failure;
            // What the reading met after the last page (the file's end inside a record) too.
            KeepProblems(pass.Reader().m_problems);
            Publish(pass.Reader(), m_nCounted, m_bMetDamage, complete, std::move(failure));
        });
}

void CTotalsPass::Cancel()
{
    // Stopped before the fields are cleared, or a page still being handled could put old results
    // back.
    m_pass.Cancel();
    const std::lock_guard lock(m_mutex);
    m_totals = CFileTotals{};
    m_pageStarts.clear();
    m_problemsMet.clear();
    m_nProblems = 0;
}

void CTotalsPass::KeepProblems(const std::vector<CTcsProblem>& problems)
{
    if (problems.empty())
        return;
    const std::lock_guard lock(m_mutex);
    for (const CTcsProblem& problem : problems) {
        // The end callback sees the last page's problems again.
        if (!m_problemsMet.empty() && m_problemsMet.back() == problem)
            continue;
        // The count goes on once the list is full, so ProblemCount can exceed the size of
        // Problems.
        ++m_nProblems;
        if (m_problemsMet.size() < kMaxProblemsKept)
            m_problemsMet.push_back(problem);
    }
}

std::vector<CTcsProblem> CTotalsPass::Problems() const
{
    const std::lock_guard lock(m_mutex);
    return m_problemsMet;
}

int64_t CTotalsPass::ProblemCount() const
{
    const std::lock_guard lock(m_mutex);
    return m_nProblems;
}

void CTotalsPass::Publish(
    const CPageReader& reader, int64_t nSamples, bool bDamaged, bool bComplete, std::exception_ptr failure)
{
    {
        const std::lock_guard lock(m_mutex);
        // Only pages that hold samples: a page begun at a record that could not be read is none.
        const size_t pages =
            std::min(reader.m_pageStart.size(), static_cast<size_t>(std::max(reader.m_nPage, 0)));
        // Only new starts are copied: with 3 stored and 5 known, those at index 3 and 4 are
        // appended.
        if (pages > m_pageStarts.size())
            m_pageStarts.insert(m_pageStarts.end(),
                reader.m_pageStart.begin() + static_cast<ptrdiff_t>(m_pageStarts.size()),
                reader.m_pageStart.begin() + static_cast<ptrdiff_t>(pages));
        m_totals.nPages = static_cast<int32_t>(pages);
        m_totals.nSamples = nSamples;
        m_totals.bComplete = bComplete;
        m_totals.bFailed = failure != nullptr;
        m_totals.failure = std::move(failure);
        m_totals.bDamaged = bDamaged || !reader.m_problems.empty();
    }
    // Called after the lock is released, so that the callback may call Totals or PageStarts, which
    // take the same non-recursive mutex.
    if (m_notify)
        m_notify();
}

CFileTotals CTotalsPass::Totals() const
{
    const std::lock_guard lock(m_mutex);
    return m_totals;
}

std::vector<uint64_t> CTotalsPass::PageStarts(int32_t nCount) const
{
    const std::lock_guard lock(m_mutex);
    // A negative nCount gives an empty list.
    const size_t count = std::min(m_pageStarts.size(), static_cast<size_t>(std::max(nCount, 0)));
    return std::vector<uint64_t>(m_pageStarts.begin(), m_pageStarts.begin() + static_cast<ptrdiff_t>(count));
}
