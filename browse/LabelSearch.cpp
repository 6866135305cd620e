#include "LabelSearch.h"

#include "LabelText.h"

#include <algorithm>
#include <climits>
#include <memory>

QString SearchForm(const QString& text)
{
    return text.normalized(QString::NormalizationForm_KC).toCaseFolded();
}

bool LabelHolds(const unsigned char* label, size_t maxBytes, const QString& searchForm)
{
    if (searchForm.isEmpty())
        return false;
    return SearchForm(LabelToText(label, maxBytes)).contains(searchForm);
}

namespace {

/// The number of the first record of the page held, counted from 0.
int64_t FirstRecord(const CPageReader& reader)
{
    return static_cast<int64_t>(reader.m_nPage - 1) * reader.m_nSamplesPerPage;
}

CSearchHit HitAt(const CPageReader& reader, int slot, bool wrapped)
{
    CSearchHit hit;
    hit.nRecord = FirstRecord(reader) + slot;
    hit.nPage = reader.m_nPage;
    hit.nSlot = slot;
    hit.bWrapped = wrapped;
    return hit;
}

class CSearchJob {
public:
    CSearchJob(CForwardPass& pass, const std::atomic<bool>& cancelled, const QString& needle, int64_t nFirst,
        const std::function<bool(const CSampleRef&)>& keeps)
        : m_pass(pass), m_cancelled(cancelled), m_needle(needle), m_nFirst(nFirst), m_keeps(keeps)
    {
    }

    /// nFirst to the end, then the first record up to nFirst. Nothing when cancelled.
    std::optional<CSearchHit> Forward()
    {
        std::optional<CSearchHit> hit = FirstHit(m_nFirst, INT64_MAX, false);
        if (hit || m_cancelled)
            return hit;
        return FirstHit(0, m_nFirst, true);
    }

    /// nFirst back to the first record, then the last record back to nFirst: one pass from
    /// the start that keeps the last hit at or before nFirst, and the last hit after it.
    std::optional<CSearchHit> Backward()
    {
        std::optional<CSearchHit> before;
        std::optional<CSearchHit> after;
        m_pass.Run([&](const CPageReader& page) {
            const int64_t first = FirstRecord(page);
            if (m_cancelled || (first > m_nFirst && before))
                return false;
            for (int slot = 0; slot < page.m_nSamples; ++slot) {
                if (!Holds(page, slot))
                    continue;
                if (first + slot <= m_nFirst)
                    before = HitAt(page, slot, false);
                else
                    after = HitAt(page, slot, true);
            }
            return true;
        });
        return before ? before : after;
    }

private:
    /// The first record from nFrom up to nTo (not included) whose label holds the text, read
    /// from the page of nFrom on, or the last page known before it.
    std::optional<CSearchHit> FirstHit(int64_t nFrom, int64_t nTo, bool bWrapped)
    {
        std::optional<CSearchHit> hit;
        const int64_t perPage = std::max(m_pass.Reader().m_nSamplesPerPage, 1);
        m_pass.Run(
            [&](const CPageReader& page) {
                const int64_t first = FirstRecord(page);
                if (m_cancelled || first >= nTo)
                    return false;
                for (int slot = 0; slot < page.m_nSamples && first + slot < nTo; ++slot)
                    if (first + slot >= nFrom && Holds(page, slot)) {
                        hit = HitAt(page, slot, bWrapped);
                        return false;
                    }
                return true;
            },
            std::max<int64_t>(nFrom, 0) / perPage + 1);
        return hit;
    }

    bool Holds(const CPageReader& page, int slot) const
    {
        const CSampleRef sample = page.Sample(slot);
        if (m_keeps && !m_keeps(sample))
            return false;
        return LabelHolds(sample.label.data(), sample.label.size(), m_needle);
    }

    CForwardPass& m_pass;
    const std::atomic<bool>& m_cancelled;
    const QString m_needle;
    const int64_t m_nFirst;
    const std::function<bool(const CSampleRef&)>& m_keeps;
};

} // namespace

bool CLabelSearch::Start(const CFile& file, std::vector<uint64_t> pageStarts, int64_t nFirst, bool bForward,
    const QString& text, Done done, std::function<bool(const CSampleRef&)> keeps)
{
    // The hit travels from the job to `ended`, both on the pass's thread.
    auto found = std::make_shared<std::optional<CSearchHit>>();
    return m_pass.Start(
        file, std::move(pageStarts),
        [needle = SearchForm(text), nFirst, bForward, found, keeps = std::move(keeps)](
            CForwardPass& pass, const std::atomic<bool>& cancelled) {
            CSearchJob job(pass, cancelled, needle, nFirst, keeps);
            std::optional<CSearchHit> hit = bForward ? job.Forward() : job.Backward();
            if (hit) {
                const std::vector<uint64_t>& starts = pass.Reader().m_pageStart;
                const auto pages = std::min(starts.size(), static_cast<size_t>(hit->nPage));
                hit->pageStarts.assign(starts.begin(), starts.begin() + static_cast<ptrdiff_t>(pages));
            }
            *found = std::move(hit);
        },
        [found, done = std::move(done)](const CForwardPass&, std::exception_ptr failure) {
            done(failure ? std::nullopt : std::move(*found), std::move(failure));
        });
}
