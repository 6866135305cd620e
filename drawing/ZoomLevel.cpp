/*
 * Keeps the zoom either as an index into a sorted list of fractions or as an exact fraction in
 * lowest terms, and GetFactor gives whichever is in force. Stepping compares the current factor
 * with the list, so it works from both states and ends on a list step. Comparisons and extents use
 * 64-bit whole numbers; floating point enters only in Scale and ToLayout.
 */
#include "ZoomLevel.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <numeric>

// Must stay in ascending order and in lowest terms: the step searches and the end limits rely on
// the order, the equality tests on the terms.
const CZoomLevel::Factor CZoomLevel::kFactors[] = {
    {1, 4}, {1, 3}, {1, 2}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {6, 1}, {8, 1}};
const int CZoomLevel::kSteps = static_cast<int>(std::size(kFactors));
// The index of {1, 1} above, to be kept in step with the list.
const int CZoomLevel::kActualSizeStep = 3;

namespace {

/// a < b, exactly.
bool Less(CZoomLevel::Factor a, CZoomLevel::Factor b)
{
    // Cross-multiplied, which keeps the order because denominators are positive: 1/3 < 1/2 since 1
    // x 2 < 1 x 3.
    return static_cast<int64_t>(a.nNumerator) * b.nDenominator <
        static_cast<int64_t>(b.nNumerator) * a.nDenominator;
}

/// The first step above the factor, kSteps when none is.
int StepAbove(CZoomLevel::Factor f)
{
    int step = 0;
    // A step equal to the factor is passed over too: from 1/2 the result is 1/1, and from 5/7 it
    // is also 1/1.
    while (step < CZoomLevel::kSteps && !Less(f, CZoomLevel::kFactors[step]))
        ++step;
    return step;
}

/// The last step below the factor, -1 when none is.
int StepBelow(CZoomLevel::Factor f)
{
    int step = CZoomLevel::kSteps - 1;
    while (step >= 0 && !Less(CZoomLevel::kFactors[step], f))
        --step;
    return step;
}

} // namespace

bool CZoomLevel::CanZoomIn() const { return StepAbove(GetFactor()) < kSteps; }

bool CZoomLevel::CanZoomOut() const { return StepBelow(GetFactor()) >= 0; }

bool CZoomLevel::ZoomIn()
{
    if (!CanZoomIn())
        return false;
    // The factor is read before m_bExact is cleared; afterwards GetFactor would give the step held
    // before the exact factor was set.
    m_nStep = StepAbove(GetFactor());
    m_bExact = false;
    return true;
}

bool CZoomLevel::ZoomOut()
{
    if (!CanZoomOut())
        return false;
    m_nStep = StepBelow(GetFactor());
    m_bExact = false;
    return true;
}

void CZoomLevel::SetExactFactor(int nExactNumerator, int nExactDenominator)
{
    if (nExactNumerator < 1 || nExactDenominator < 1) {
        SetStep(0);
        return;
    }
    // Lowest terms let a fitted factor be recognized as a step: 800 / 400 becomes 2 / 1.
    const int divisor = std::gcd(nExactNumerator, nExactDenominator);
    const int64_t nNumerator = nExactNumerator / divisor;
    const int64_t nDenominator = nExactDenominator / divisor;
    // Held to the list's ends: no larger than its last step, no smaller than its first.
    const Factor first = kFactors[0];
    const Factor last = kFactors[kSteps - 1];
    // Reaching an end exactly also selects that step, so an exact factor lies strictly between 1/4
    // and 8.
    if (nNumerator * last.nDenominator >= last.nNumerator * nDenominator) {
        SetStep(kSteps - 1);
        return;
    }
    if (nNumerator * first.nDenominator <= first.nNumerator * nDenominator) {
        SetStep(0);
        return;
    }
    const Factor exact = {static_cast<int>(nNumerator), static_cast<int>(nDenominator)};
    for (int step = 0; step < kSteps; ++step)
        if (kFactors[step].nNumerator == exact.nNumerator &&
            kFactors[step].nDenominator == exact.nDenominator) {
            SetStep(step);
            return;
        }
    // m_nStep keeps its old value here and is ignored while m_bExact is set.
    m_exact = exact;
    m_bExact = true;
}

bool CZoomLevel::operator==(const CZoomLevel& other) const
{
    const Factor a = GetFactor();
    const Factor b = other.GetFactor();
    return a.nNumerator == b.nNumerator && a.nDenominator == b.nDenominator;
}

bool CZoomLevel::SetStep(int nStep)
{
    if (nStep < 0 || nStep >= kSteps)
        return false;
    m_nStep = nStep;
    m_bExact = false;
    return true;
}

bool CZoomLevel::SetPercent(int nPercent)
{
    // This division truncates where PercentNumber rounds, but both give the same number for the
    // factors listed, such as 33 for 1/3.
    for (int step = 0; step < kSteps; ++step)
        if (100 * kFactors[step].nNumerator / kFactors[step].nDenominator == nPercent)
            return SetStep(step);
    return false;
}

int CZoomLevel::PercentNumber() const
{
    const Factor f = GetFactor();
    // Adds half before dividing, with both parts doubled to stay whole: 2/3 gives (400 + 3) / 6 =
    // 67.
    return static_cast<int>((200 * static_cast<int64_t>(f.nNumerator) + f.nDenominator) /
        (2 * static_cast<int64_t>(f.nDenominator)));
}

double CZoomLevel::Scale() const
{
    const Factor f = GetFactor();
    return static_cast<double>(f.nNumerator) / f.nDenominator;
}

QString CZoomLevel::Percent() const { return QStringLiteral("%1%").arg(PercentNumber()); }

QSize CZoomLevel::Extent(QSize layoutExtent) const
{
    const Factor f = GetFactor();
    const auto side = [f](int length) {
        // Adding the denominator less 1 rounds up: 100 at 1/3 gives 102 / 3 = 34. Negative lengths
        // count as 0.
        const int64_t zoomed =
            (static_cast<int64_t>(std::max(length, 0)) * f.nNumerator + f.nDenominator - 1) / f.nDenominator;
        // Caps the side at INT_MAX, since a large length times 8 may not fit an int.
        return static_cast<int>(std::min<int64_t>(zoomed, INT_MAX));
    };
    return QSize(side(layoutExtent.width()), side(layoutExtent.height()));
}

QPointF CZoomLevel::ToLayout(QPointF zoomedPoint) const { return zoomedPoint / Scale(); }
