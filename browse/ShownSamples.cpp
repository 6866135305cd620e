/*
 * Finds the samples a test keeps in one pass over the file and holds their places for other
 * threads to ask about during the pass. The pass gathers places in m_pending without a lock;
 * Publish moves them under the mutex into m_places and m_found, then sends the note. Found, Places
 * and Lookup take the same mutex and return copies, so their answers stay valid while the pass
 * goes on.
 */
#include "ShownSamples.h"

#include <algorithm>
#include <chrono>

bool CShownSamples::Start(const CFile& file, Keeps keeps, Notify notify)
{
    // This waits for the old thread to end, so m_notify and m_pending can be set without a lock.
    Cancel();
    m_notify = std::move(notify);
    m_pending.clear();
    return m_pass.Start(
        file, {},
        [this, keeps = std::move(keeps)](CForwardPass& pass, const std::atomic<bool>& cancelled) {
            using Clock = std::chrono::steady_clock;
            auto nextNote = Clock::now();
            int64_t passedTo = 0;
            int64_t published = 0;
            pass.Run([&](const CPageReader& page) {
                if (cancelled)
                    return false;
                for (int k = 0; k < page.m_nSamples; ++k) {
                    const CSampleRef sample = page.Sample(k);
                    if (keeps && keeps(sample))
                        m_pending.push_back(CRecordPlace{sample.nRecord, sample.nOffset, sample.nSize});
                    passedTo = sample.nRecord;
                }
                // The first page of them is told at once: the window waits for it.
                const bool firstPage = published < page.m_nSamplesPerPage &&
                    published + static_cast<int64_t>(m_pending.size()) >= page.m_nSamplesPerPage;
                // With five to a page, 3 published and 2 pending make the first page full, and it
                // goes out before the interval is over. After that only the clock decides.
                if (firstPage || Clock::now() >= nextNote) {
                    published += static_cast<int64_t>(m_pending.size());
                    Publish(passedTo, false);
                    nextNote = Clock::now() + std::chrono::milliseconds(kNotifyMilliseconds);
                }
                return true;
            });
            Publish(passedTo, false);
        },
        [this](const CForwardPass&, std::exception_ptr failure) {
            const bool complete = !failure;
            int64_t passedTo = 0;
            {
                const std::lock_guard lock(m_mutex);
                // The job's own count is gone by now, so the published one is read back. The lock
                // ends before Publish, which takes the same mutex.
                passedTo = m_found.nPassedTo;
            }
            Publish(passedTo, complete, std::move(failure));
        });
}

void CShownSamples::Cancel()
{
    // The pass is stopped before the lock is taken: its thread may be waiting for the mutex in
    // Publish, and joining it with the mutex held would never end. Clearing afterwards also
    // removes what it published last.
    m_pass.Cancel();
    const std::lock_guard lock(m_mutex);
    m_places.clear();
    m_found = CShownFound{};
}

void CShownSamples::Publish(int64_t nPassedTo, bool bComplete, std::exception_ptr failure)
{
    {
        const std::lock_guard lock(m_mutex);
        m_places.insert(m_places.end(), m_pending.begin(), m_pending.end());
        m_found.nShown = static_cast<int64_t>(m_places.size());
        m_found.nPassedTo = std::max(m_found.nPassedTo, nPassedTo);
        m_found.bComplete = bComplete;
        m_found.bFailed = failure != nullptr;
        m_found.failure = std::move(failure);
    }
    m_pending.clear();
    // Called with the mutex released, so the receiver may call Found or Places. It must not call
    // Cancel or Start from here, as this thread cannot join itself.
    if (m_notify)
        m_notify();
}

CShownFound CShownSamples::Found() const
{
    const std::lock_guard lock(m_mutex);
    return m_found;
}

std::vector<CRecordPlace> CShownSamples::Places(int64_t nFirst, int nCount) const
{
    const std::lock_guard lock(m_mutex);
    const auto size = static_cast<int64_t>(m_places.size());
    if (nFirst < 0 || nFirst >= size || nCount <= 0)
        return {};
    const auto begin = m_places.begin() + static_cast<ptrdiff_t>(nFirst);
    return std::vector<CRecordPlace>(begin, begin + static_cast<ptrdiff_t>(std::min<int64_t>(nCount, size - nFirst)));
}

CShownLookup CShownSamples::Lookup(int64_t nRecord) const
{
    const std::lock_guard lock(m_mutex);
    // The search needs m_places in rising record order, which holds because the pass appends in
    // file order.
    const auto at = std::lower_bound(m_places.begin(), m_places.end(), nRecord,
        [](const CRecordPlace& place, int64_t record) { return place.nRecord < record; });
    const auto index = static_cast<int64_t>(at - m_places.begin());
    if (at != m_places.end() && at->nRecord == nRecord)
        return {CShownLookup::Shown, index};
    // A kept place beyond the record proves that the pass has gone by it. With places 3, 8 and 12
    // and records passed up to 15, record 9 is NotShown with index 2, and record 20 is NotYet
    // unless the pass is complete.
    if (at != m_places.end() || m_found.bComplete || nRecord <= m_found.nPassedTo)
        return {CShownLookup::NotShown, index};
    return {CShownLookup::NotYet, index};
}
