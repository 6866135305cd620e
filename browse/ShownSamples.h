#pragma once
// The samples shown when only some are (View > Show): one pass beside the window that pages
// through the whole file passing over the pixels and keeps the place of each sample a test
// keeps, in file order. Pages of five are then made of them, record numbers kept: shown page p
// holds the samples shown p*5-4 to p*5, read straight from their places.

#include "BackgroundPass.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <vector>

/// What the pass has found so far.
struct CShownFound {
    int64_t nShown = 0; ///< samples kept so far
    int64_t nPassedTo = 0; ///< records looked at so far: a record up to it that is not kept is not shown
    bool bComplete = false; ///< the pass has read to the end of the file
    bool bFailed = false; ///< a read error ended it before the end
    std::exception_ptr failure; ///< what ended it then, for the window to report
};

/// Where a record stands among the samples shown.
struct CShownLookup {
    enum Kind {
        Shown, ///< it is shown: nIndex is its place among them (from 0)
        NotShown, ///< it is not; nIndex is the place of the first shown after it, or the count
        NotYet, ///< the pass has not reached it yet
    };
    Kind kind = NotYet;
    int64_t nIndex = 0;
};

class CShownSamples {
public:
    /// Whether a sample is shown; called on the pass's thread, with samples that hold no pixels.
    using Keeps = std::function<bool(const CSampleRef& sample)>;
    /// Called on the pass's thread when there is news: now and then while it runs, and at its end.
    using Notify = std::function<void()>;

    /// Looks for the samples that `keeps` keeps in the file that `file` has open, after
    /// cancelling any pass running. False when the file cannot be opened again.
    bool Start(const CFile& file, Keeps keeps, Notify notify);
    /// Stops the pass and forgets what it found.
    void Cancel();

    CShownFound Found() const;
    /// The places of the samples shown from place nFirst (from 0) on, at most nCount of them.
    std::vector<CRecordPlace> Places(int64_t nFirst, int nCount) const;
    /// Where record nRecord stands among the samples shown.
    CShownLookup Lookup(int64_t nRecord) const;

    /// The least time between two notes of news while the pass runs.
    static constexpr int kNotifyMilliseconds = 50;

private:
    void Publish(int64_t nPassedTo, bool bComplete, std::exception_ptr failure = nullptr);

    // Declared before the pass, so the pass (and its thread) is gone before them.
    mutable std::mutex m_mutex;
    std::vector<CRecordPlace> m_places;
    CShownFound m_found;
    Notify m_notify;
    // Found by the running pass and not yet published; used on its thread only.
    std::vector<CRecordPlace> m_pending;
    CBackgroundPass m_pass;
};

/// Pages of the samples shown, nPerPage to a page: how many there are of nShown samples.
inline int64_t ShownPageCount(int64_t nShown, int nPerPage)
{
    return nPerPage > 0 ? (nShown + nPerPage - 1) / nPerPage : 0;
}
