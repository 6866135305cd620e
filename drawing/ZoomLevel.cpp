/*
 * Keeps the zoom as an index into a fixed table of fractions, from which percentage, scale and
 * extent are all derived.
 */
#include "ZoomLevel.h"

#include <algorithm>
#include <climits>
#include <cstdint>

const CZoomLevel::Factor CZoomLevel::kFactors[] = {
    {1, 4}, {1, 3}, {1, 2}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {6, 1}, {8, 1}};
const int CZoomLevel::kSteps = static_cast<int>(std::size(kFactors));
// Must stay the index of {1, 1} in kFactors.
const int CZoomLevel::kActualSizeStep = 3;

bool CZoomLevel::ZoomIn()
{
    if (!CanZoomIn())
        return false;
    ++m_nStep;
    return true;
}

bool CZoomLevel::ZoomOut()
{
    if (!CanZoomOut())
        return false;
    --m_nStep;
    return true;
}

bool CZoomLevel::SetStep(int nStep)
{
    // Refusing other indexes keeps m_nStep valid for GetFactor, which does not check it.
    if (nStep < 0 || nStep >= kSteps)
        return false;
    m_nStep = nStep;
    return true;
}

bool CZoomLevel::SetPercent(int nPercent)
{
    // Uses the same truncating division as PercentNumber, so 33 finds 1/3.
    for (int step = 0; step < kSteps; ++step)
        if (100 * kFactors[step].nNumerator / kFactors[step].nDenominator == nPercent)
            return SetStep(step);
    return false;
}

int CZoomLevel::PercentNumber() const
{
    const Factor f = GetFactor();
    return 100 * f.nNumerator / f.nDenominator;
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
        // Adding the denominator less one rounds up: 10 units at 1/3 give (10 + 2) / 3 = 4. The
        // product is 64-bit and capped at INT_MAX, and a negative length counts as 0.
        const int64_t zoomed =
            (static_cast<int64_t>(std::max(length, 0)) * f.nNumerator + f.nDenominator - 1) / f.nDenominator;
        return static_cast<int>(std::min<int64_t>(zoomed, INT_MAX));
    };
    return QSize(side(layoutExtent.width()), side(layoutExtent.height()));
}

// Not rounded: at 400%, device x 10 is layout x 2.5.
QPointF CZoomLevel::ToLayout(QPointF zoomedPoint) const { return zoomedPoint / Scale(); }
