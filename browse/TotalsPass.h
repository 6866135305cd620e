#pragma once
// The totals of the open file: one pass beside the window that pages through the whole file
// passing over the pixels, and records where each page starts, how many samples there are and
// whether the file is damaged. Go To and Last Page take their page starts from it, so the
// pages they pass over are never read for their pixels.

#include "BackgroundPass.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <vector>

/// What the totals pass has found so far.
struct CFileTotals {
    int32_t nPages = 0; ///< pages found so far, each holding samples
    int64_t nSamples = 0; ///< the samples on those pages
    bool bComplete = false; ///< the pass has read to the end of the file
    bool bFailed = false; ///< a read error ended the pass before the end
    std::exception_ptr failure; ///< what ended it then, for the window to report
    bool bDamaged = false; ///< the pass has met a problem in the file
};

class CTotalsPass {
public:
    /// Called on the pass's thread when there is news: now and then while it runs, and once
    /// when it ends.
    using Notify = std::function<void()>;

    /// Starts counting the file that `file` has open, from its first page, after cancelling
    /// any count running. False when the file cannot be opened again.
    bool Start(const CFile& file, Notify notify);
    /// Stops the count and forgets it.
    void Cancel();

    CFileTotals Totals() const;
    /// The starts of pages 1 to nCount, as far as they are known.
    std::vector<uint64_t> PageStarts(int32_t nCount) const;
    /// The problems met so far, in file order: the first kMaxProblemsKept of them; and how many
    /// there are in all.
    std::vector<CTcsProblem> Problems() const;
    int64_t ProblemCount() const;

    /// A file damaged all through keeps no more than these in memory.
    static constexpr size_t kMaxProblemsKept = 10000;

    /// The least time between two notes of news while the pass runs.
    static constexpr int kNotifyMilliseconds = 50;

private:
    /// bDamaged: problems were met on the pages before; the reader's own are looked at too.
    void Publish(const CPageReader& reader, int64_t nSamples, bool bDamaged, bool bComplete,
        std::exception_ptr failure = nullptr);
    /// Keeps the problems of a page read (each page's own: the pass clears them page by page).
    void KeepProblems(const std::vector<CTcsProblem>& problems);

    // Declared before the pass, so the pass (and its thread) is gone before them.
    mutable std::mutex m_mutex;
    CFileTotals m_totals;
    std::vector<uint64_t> m_pageStarts;
    std::vector<CTcsProblem> m_problemsMet;
    int64_t m_nProblems = 0;
    Notify m_notify;
    // What the running pass has counted; used on its thread only.
    int64_t m_nCounted = 0;
    bool m_bMetDamage = false;
    CBackgroundPass m_pass;
};
