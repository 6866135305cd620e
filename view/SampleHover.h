#pragma once
// Sample details: with the mouse over a sample, the status bar names it (record number, byte
// offset, width × height, line count and label); off the samples it says "Ready" again.

#include <QPointF>
#include <QString>

#include <cstdint>
#include <optional>

class CViewHost;

class CSampleHover {
public:
    explicit CSampleHover(CViewHost& view) : m_view(view) { }

    /// The mouse is at this point of the window, in device pixels.
    void OnMouseMove(QPointF windowDevicePoint);
    /// The mouse has left the window.
    void OnLeave();
    /// The page, the zoom or the scroll position has changed under a mouse at rest.
    void Refresh();

private:
    /// Names the sample under the mouse, or none.
    void Show();

    CViewHost& m_view;
    std::optional<QPointF> m_point; // of the mouse, while it is over the window
    int32_t m_nShownPage = 0; // the sample named, by page and slot; slot -1 for none
    int m_nShownSlot = -1;
    int64_t m_nShownRecord = 0;
    QString m_strShown; // the text put in the status bar
};
