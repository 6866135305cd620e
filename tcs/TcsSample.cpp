/*
 * Copies a sample field by field between a borrowed view and an owning value, so a field added to
 * the structs needs a line in both functions.
 */
#include "TcsSample.h"

void CTcsSample::Assign(const CSampleRef& view)
{
    nRecord = view.nRecord;
    nPage = view.nPage;
    nOffset = view.nOffset;
    nWidth = view.nWidth;
    nHeight = view.nHeight;
    nLineCount = view.nLineCount;
    // assign() reuses the vector's capacity; the view must not point into this same sample's
    // vectors.
    lines.assign(view.lines.begin(), view.lines.end());
    label.assign(view.label.begin(), view.label.end());
    pixels.assign(view.pixels.begin(), view.pixels.end());
    bCutShort = view.bCutShort;
    wRecordA = view.wRecordA;
    wRecordB = view.wRecordB;
    labelUnits.assign(view.labelUnits.begin(), view.labelUnits.end());
    nSize = view.nSize;
    // Without the reset, a reused value would carry an earlier record's problem into a sound one.
    if (view.pProblem)
        problem = *view.pProblem;
    else
        problem.reset();
}

CSampleRef CTcsSample::View() const
{
    CSampleRef view;
    view.nRecord = nRecord;
    view.nPage = nPage;
    view.nOffset = nOffset;
    view.nWidth = nWidth;
    view.nHeight = nHeight;
    view.nLineCount = nLineCount;
    view.lines = lines;
    view.label = label;
    view.pixels = pixels;
    view.bCutShort = bCutShort;
    view.wRecordA = wRecordA;
    view.wRecordB = wRecordB;
    view.labelUnits = labelUnits;
    view.nSize = nSize;
    view.pProblem = problem ? &*problem : nullptr;
    return view;
}
