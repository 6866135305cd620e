/*
 * Searches the file's labels for a text, starting at a given record and going round past the end
 * or the beginning. Start folds the wanted text once and gives m_pass a function that builds a
 * CSearchJob on the reader; the job turns pages, decodes and folds each label it tests, and its
 * result goes out through done. The cancelled flag is looked at between pages and again before
 * reporting, so a cancelled search reports nothing.
 */
#include "view/LabelSearch.h"

#include "view/LabelText.h"

#include <algorithm>

// Both sides of a comparison must pass through here. Compatibility normalization turns full-width
// letters into ordinary ones and folding drops case, so a full-width "AB" and a plain "ab" both
// become "ab".
QString SearchForm(const QString& text)
{
    return text.normalized(QString::NormalizationForm_KC).toCaseFolded();
}

bool LabelHolds(const unsigned char* label, size_t maxBytes, const QString& searchForm)
{
    // contains() is true for an empty string, so without this test every label would match.
    if (searchForm.isEmpty())
        return false;
    return SearchForm(LabelToText(label, maxBytes)).contains(searchForm);
}

namespace {

/// The number of the first record of the page held, counted from 0.
int64_t FirstRecord(const CPageReader& reader)
{
    // Pages count from 1 and records from 0: page 3 with 5 samples a page begins at record 10. The
    // cast comes first so that the product is 64-bit.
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

/// Reads the first page: through the page start table when its start is known.
void ReadFirstPage(CPageReader& reader)
{
    if (!reader.ReadPageAt(1))
        reader.ReadPage();
}

class CSearchJob {
public:
    CSearchJob(CPageReader& reader, const std::atomic<bool>& cancelled, const QString& needle, int64_t nFirst)
        : m_reader(reader), m_cancelled(cancelled), m_needle(needle), m_nFirst(nFirst)
    {
    }

    /// nFirst to the end, then the first record up to nFirst. Nothing when cancelled.
    std::optional<CSearchHit> Forward()
    {
        // At least 1, because the next division would fail on a reader that has no page size yet.
        const int64_t perPage = std::max(m_reader.m_nSamplesPerPage, 1);
        const auto known = static_cast<int64_t>(m_reader.m_pageStart.size());
        // Record 12 with 5 a page is on page 3. If only 2 page starts are known, the search begins
        // at page 2 and reads on from there.
        const int64_t wanted = std::max<int64_t>(m_nFirst, 0) / perPage + 1;
        if (known == 0 || !m_reader.ReadPageAt(static_cast<int32_t>(std::min(wanted, known))))
            ReadFirstPage(m_reader);
        for (; m_reader.m_nSamples > 0 && !m_cancelled; m_reader.ReadPage()) {
            const int64_t first = FirstRecord(m_reader);
            // The first page read may begin before m_nFirst, so earlier records are passed over
            // here and left to the second round.
            for (int slot = 0; slot < m_reader.m_nSamples; ++slot)
                if (first + slot >= m_nFirst && Holds(slot))
                    return HitAt(m_reader, slot, false);
        }
        ReadFirstPage(m_reader);
        for (; m_reader.m_nSamples > 0 && !m_cancelled; m_reader.ReadPage()) {
            const int64_t first = FirstRecord(m_reader);
            // With m_nFirst 12 and 5 a page, the page beginning at record 10 is still searched for
            // records 10 and 11; the one beginning at 15 ends the round.
            if (first >= m_nFirst)
                break;
            for (int slot = 0; slot < m_reader.m_nSamples && first + slot < m_nFirst; ++slot)
                if (Holds(slot))
                    return HitAt(m_reader, slot, true);
        }
        return std::nullopt;
    }

    /// nFirst back to the first record, then the last record back to nFirst: one pass from
    /// the start that keeps the last hit at or before nFirst, and the last hit after it.
    std::optional<CSearchHit> Backward()
    {
        std::optional<CSearchHit> before;
        std::optional<CSearchHit> after;
        ReadFirstPage(m_reader);
        for (; m_reader.m_nSamples > 0 && !m_cancelled; m_reader.ReadPage()) {
            const int64_t first = FirstRecord(m_reader);
            // Later pages can only change the wrapped hit, which is not wanted once before is set.
            // Without one, the pass must run to the end to find the last hit.
            if (first > m_nFirst && before)
                break;
            for (int slot = 0; slot < m_reader.m_nSamples; ++slot) {
                if (!Holds(slot))
                    continue;
                // Later hits overwrite earlier ones, which leaves the nearest one going backwards
                // on either side.
                if (first + slot <= m_nFirst)
                    before = HitAt(m_reader, slot, false);
                else
                    after = HitAt(m_reader, slot, true);
            }
        }
        return before ? before : after;
    }

private:
    bool Holds(int slot) const
    {
        return LabelHolds(m_reader.m_label[slot], CPageReader::kLabelBytes, m_needle);
    }

    CPageReader& m_reader;
    const std::atomic<bool>& m_cancelled;
    const QString m_needle;
    const int64_t m_nFirst;
};

} // namespace

bool CLabelSearch::Start(const CFile& file, std::vector<uint64_t> pageStarts, int64_t nFirst, bool bForward,
    const QString& text, Done done)
{
    return m_pass.Start(file, std::move(pageStarts),
        [needle = SearchForm(text), nFirst, bForward, done = std::move(done)](
            CPageReader& reader, const std::atomic<bool>& cancelled) {
            try {
                CSearchJob job(reader, cancelled, needle, nFirst);
                std::optional<CSearchHit> hit = bForward ? job.Forward() : job.Backward();
                if (cancelled)
                    return;
                if (hit) {
                    // Page starts up to the hit's own page go along: a hit on page 4 with 6 starts
                    // known takes the first 4.
                    const auto pages = std::min(reader.m_pageStart.size(), static_cast<size_t>(hit->nPage));
                    hit->pageStarts.assign(reader.m_pageStart.begin(),
                        reader.m_pageStart.begin() + static_cast<ptrdiff_t>(pages));
                }
                done(std::move(hit), false);
            } catch (...) {
                // The true flag tells a failed search from one that ended without a hit.
                if (!cancelled)
                    done(std::nullopt, true);
            }
        });
}
