#pragma once
// How large the view shows the page: a step from a fixed list of factors, 100% (one image
// pixel to one screen pixel) at the start, or an exact factor between the first and the last
// step that fits the page to the window (ZoomFit.h). The factors are exact fractions, so the
// zoomed extent and the point under the mouse come out the same each time.

#include <QPoint>
#include <QPointF>
#include <QSize>
#include <QString>

#include <cstdint>

class CZoomLevel {
public:
    struct Factor {
        int nNumerator;
        int nDenominator;
    };
    /// 1/4, 1/3, 1/2, 1, 2, 3, 4, 6 and 8.
    static const Factor kFactors[];
    static const int kSteps;
    static const int kActualSizeStep;

    bool CanZoomIn() const;
    bool CanZoomOut() const;
    bool IsActualSize() const { return !m_bExact && m_nStep == kActualSizeStep; }
    /// One step up or down, from an exact factor the next step above or below it; false (and no
    /// change) at the end of the list.
    bool ZoomIn();
    bool ZoomOut();
    void ActualSize()
    {
        m_bExact = false;
        m_nStep = kActualSizeStep;
    }
    /// The index of the step in kFactors; -1 at an exact factor that is no step.
    int Step() const { return m_bExact ? -1 : m_nStep; }
    /// Goes to the step; false (and no change) for an index outside the list.
    bool SetStep(int nStep);
    /// Goes to the step shown as nPercent (as Percent() gives it); false (and no change) for a
    /// percentage that is no step.
    bool SetPercent(int nPercent);
    /// Goes to the factor numerator / denominator (both from 1; others give the first step),
    /// held to the list's first and last step; a factor equal to a step is that step.
    void SetExactFactor(int nNumerator, int nDenominator);
    /// The percentage, rounded to the nearest whole one.
    int PercentNumber() const;

    /// In lowest terms.
    Factor GetFactor() const { return m_bExact ? m_exact : kFactors[m_nStep]; }
    bool operator==(const CZoomLevel& other) const;
    bool operator!=(const CZoomLevel& other) const { return !(*this == other); }
    double Scale() const;
    /// "400%", "33%".
    QString Percent() const;

    /// The extent of a page of this layout extent when zoomed: each side multiplied by the
    /// factor and rounded up, so the last layout unit is shown whole.
    QSize Extent(QSize layoutExtent) const;
    /// The layout point shown at a device point of the zoomed page.
    QPointF ToLayout(QPointF zoomedPoint) const;

private:
    int m_nStep = kActualSizeStep;
    bool m_bExact = false;
    Factor m_exact = {1, 1}; // when m_bExact
};
