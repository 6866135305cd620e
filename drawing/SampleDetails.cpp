/*
 * Finds, frames and describes samples of the held page. Positions are not stored: hit test and
 * frame each replay the layout from the first sample, so they agree with what the drawing pass
 * puts on the page.
 */
#include "SampleDetails.h"

#include "LabelText.h"
#include "PageLayout.h"
#include "Translation.h"

#include <algorithm>

int SampleAt(const CPageReader& page, QPointF layoutPoint)
{
    CPageLayout layout;
    const int samples = SamplesToDraw(page);
    for (int i = 0; i < samples; ++i) {
        const CSampleRef sample = page.Sample(i);
        const CSampleLayout place = layout.PlaceSample(sample.nWidth, sample.nHeight);
        // Read after placing, this includes the gap under the images, so a click on the label's
        // row still finds the sample.
        const double bandBottom = layout.DrawnExtent().height();
        // At least one column wide, so a sample without width can still be hit.
        const double right = std::max(place.blackWhiteRect.right, place.grayRect.left + 1);
        if (layoutPoint.y() >= place.nTop && layoutPoint.y() < bandBottom &&
            layoutPoint.x() >= place.grayRect.left && layoutPoint.x() < right)
            return i;
    }
    return -1;
}

// For a first sample of 100 by 32 this gives QRect(19, 39, 221, 33), whose stroke runs through
// columns 19 and 240 and rows 39 and 72. An index past the last sample gives the last one's frame.
QRect SampleFrame(const CPageReader& page, int i)
{
    CPageLayout layout;
    CSampleLayout place{};
    for (int k = 0; k <= i && k < SamplesToDraw(page); ++k) {
        const CSampleRef sample = page.Sample(k);
        place = layout.PlaceSample(sample.nWidth, sample.nHeight);
    }
    // A stroked QRect covers left to left + width: here the column before the gray copy to the
    // column after the black-and-white copy, the row above both to the row below.
    const int left = place.grayRect.left - 1;
    const int top = place.grayRect.top - 1;
    return QRect(left, top, std::max(place.blackWhiteRect.right, place.grayRect.left) - left,
        std::max(place.grayRect.bottom, place.grayRect.top) - top);
}

QString SampleDetailsText(const CPageReader& page, int i) { return SampleDetailsText(page.Sample(i)); }

QString SampleDetailsText(const CSampleRef& sample)
{
    const QString label = LabelToText(sample.label.data(), sample.label.size());
    const int lines = sample.nLineCount;
    // The label is filled in last, so a "%1" inside it is not taken for a place marker by a later
    // arg().
    return (lines == 1 ? Translate("SampleDetails",
                             "Record %1, at byte %2: %3 \u00d7 %4 pixels, %5 line, label \u201c%6\u201d")
                       : Translate("SampleDetails",
                             "Record %1, at byte %2: %3 \u00d7 %4 pixels, %5 lines, label \u201c%6\u201d"))
        .arg(sample.nRecord)
        .arg(sample.nOffset)
        .arg(sample.nWidth)
        .arg(sample.nHeight)
        .arg(lines)
        .arg(label);
}
