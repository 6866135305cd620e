#pragma once
// How large the view shows the page: a step from a fixed list of factors, 100% (one image
// pixel to one screen pixel) at the start. The factors are exact fractions, so the zoomed
// extent and the point under the mouse come out the same each time.

#include <QPoint>
#include <QPointF>
#include <QSize>
#include <QString>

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

    bool CanZoomIn() const { return m_nStep + 1 < kSteps; }
    bool CanZoomOut() const { return m_nStep > 0; }
    bool IsActualSize() const { return m_nStep == kActualSizeStep; }
    /// One step up or down; false (and no change) at the end of the list.
    bool ZoomIn();
    bool ZoomOut();
    void ActualSize() { m_nStep = kActualSizeStep; }
    /// The index of the step in kFactors.
    int Step() const { return m_nStep; }
    /// Goes to the step; false (and no change) for an index outside the list.
    bool SetStep(int nStep);
    /// Goes to the step shown as nPercent (as Percent() gives it); false (and no change) for a
    /// percentage that is no step.
    bool SetPercent(int nPercent);
    int PercentNumber() const;

    Factor GetFactor() const { return kFactors[m_nStep]; }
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
};
