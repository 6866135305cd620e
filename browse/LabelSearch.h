#pragma once
// Find: the sample whose label holds a text, searched for beside the window by a pass that
// passes over the pixels. Labels are compared as the user reads them: decoded from GB 2312,
// with compatibility forms folded (NFKC: the full-width Ａ and ８ that a label holds are the A
// and 8 that the user types) and case ignored.

#include "BackgroundPass.h"

#include <QString>

#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <vector>

/// The form in which Find compares texts: NFKC, then case folded.
QString SearchForm(const QString& text);

/// Whether the label (GB 2312 bytes up to the first zero byte, at most maxBytes) holds the
/// text, which is in SearchForm already. An empty text is held by no label.
bool LabelHolds(const unsigned char* label, size_t maxBytes, const QString& searchForm);

/// Where Find found a sample.
struct CSearchHit {
    int64_t nRecord = 0; ///< its record, counted from 0 over the file
    int32_t nPage = 0; ///< the page that holds it, counted from 1
    int nSlot = 0; ///< its slot on that page
    bool bWrapped = false; ///< found after passing the end of the file (the start, backwards)
    std::vector<uint64_t> pageStarts; ///< the starts of pages 1 to nPage
};

class CLabelSearch {
public:
    /// Called on the pass's thread when the search ends: the hit, or nothing when no label
    /// holds the text; or, when the file could not be read, what stopped the search (failure,
    /// for the window's thread to report). Not called when cancelled.
    using Done = std::function<void(std::optional<CSearchHit> hit, std::exception_ptr failure)>;

    /// Searches the file that `file` has open, after cancelling any search running. Forward:
    /// records nFirst, nFirst + 1, ... to the end, then from the first record on up to nFirst.
    /// Backward: records nFirst, nFirst - 1, ... to the first, then from the last record back
    /// down to nFirst. pageStarts holds the starts of the pages known (entry k page k + 1); the
    /// search begins at the page of nFirst, or the last known page when that is unknown. False
    /// when the file cannot be opened again. With `keeps` (called on the pass's thread), only
    /// the samples it keeps are looked at: those shown when only some are.
    bool Start(const CFile& file, std::vector<uint64_t> pageStarts, int64_t nFirst, bool bForward,
        const QString& text, Done done, std::function<bool(const CSampleRef&)> keeps = {});
    void Cancel() { m_pass.Cancel(); }
    bool IsRunning() const { return m_pass.IsRunning(); }

private:
    CBackgroundPass m_pass;
};
