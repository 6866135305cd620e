#pragma once
// The marks a curator's work leaves on a sample, drawn the same on the page and in the grid:
// a dropped sample greyed and crossed, a flag in the corner of its image, a model's prediction
// with the characters that are not the label's marked; and the handles of lines being edited.

#include "SamplePlacement.h"
#include "TcsSample.h"

#include <QPoint>
#include <QRect>
#include <QString>

#include <span>
#include <vector>

class QPainter;

/// The colour of a correction (a label or lines put right), and of a prediction's differences.
constexpr unsigned kCorrectionRgb = 0xFF0050A0;
constexpr unsigned kDifferenceRgb = 0xFFC00000;

/// Greys the images' rectangle and crosses it.
void DrawDroppedMark(QPainter& painter, const QRect& images);
/// A small flag in the corner at topRight.
void DrawFlagMark(QPainter& painter, QPoint topRight);
/// The prediction from the baseline point on, each character the alignment marks in the
/// difference colour and underlined, the others gray; nothing beyond nMaxWidth (0: no limit).
void DrawPrediction(QPainter& painter, QPoint baseline, const QString& prediction,
    const std::vector<bool>& differs, int nMaxWidth = 0);

/// Lines being edited, over a sample's image on the surface: each in the correction's colour
/// with a handle on either end, line nSelected (-1: none) thicker in the selection's colour.
/// The handles keep their size at any zoom.
void DrawLineHandles(QPainter& painter, const CSamplePlacement& placement, std::span<const CGroundTruthLine> lines,
    int nSelected);
