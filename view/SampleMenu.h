#pragma once
// The menu of a sample, on the right button: Copy Image (the gray image at its own size),
// Copy Label (the label as the page shows it) and Copy Details (what the status bar says of
// the sample under the mouse), each to the clipboard. What it copies is taken when the menu
// opens, so a page turned or read again meanwhile changes nothing of it.

#include "PageReader.h"

#include <QImage>
#include <QPoint>
#include <QPointF>
#include <QString>

#include <functional>

class CViewHost;
class QMenu;

class CSampleMenu {
public:
    explicit CSampleMenu(CViewHost& view) : m_view(view) { }

    /// The right button at this point of the window (device pixels; globalPos on the screen):
    /// the menu of the sample there, shown without waiting for it. Off the samples, nothing.
    /// True when a menu was shown.
    bool Show(QPointF windowDevicePoint, QPoint globalPos);
    /// The menu of this sample (one of the grid's), at globalPos; windowDevicePoint is where
    /// the right button was pressed.
    void ShowFor(const CSampleRef& sample, QPoint globalPos, QPointF windowDevicePoint = {});
    /// Items that another helper adds after the copies (the line editing's), for the sample at
    /// that point of the window.
    void SetMoreItems(std::function<void(QMenu&, const CSampleRef&, QPointF)> more) { m_more = std::move(more); }

    /// The gray image of slot i of the page held at its own size, 8 bits of gray a pixel; a
    /// null image when its pixels are not held (none, or a sample too large to read).
    static QImage SampleImage(const CPageReader& page, int i);
    static QImage SampleImage(const CSampleRef& sample);
    /// The label of slot i as the page shows it.
    static QString SampleLabel(const CPageReader& page, int i);

private:
    CViewHost& m_view;
    std::function<void(QMenu&, const CSampleRef&, QPointF)> m_more;
};
