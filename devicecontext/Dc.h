#pragma once
// A device context over a Qt painter, with the pen and text operations the page drawing uses.
// The painter may draw on any device: a widget, an image or a printer. Whoever made the
// painter decides where logical units land (a scroll offset, a high-DPI scale); this layer
// never moves or scales anything.

#include "Gdi.h"
#include "GdiTypes.h"

#include <QFont>
#include <QPen>
#include <QPoint>

class QPainter;

/// A pen for lines. Solid is the only style the drawing uses.
class CPen {
public:
    CPen(int nPenStyle, int nWidth, COLORREF crColor);
    const QPen& Pen() const { return m_pen; }

private:
    QPen m_pen;
};

class CDC {
public:
    /// Draws through the painter, which must stay alive and active while this object lives.
    /// The painter's state is kept and given back as it was when this object ends.
    explicit CDC(QPainter& painter);
    ~CDC();
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    /// The painter, or null when it is not drawing on a device.
    HDC GetSafeHdc() const;

    /// Makes the pen the one lines are drawn with; returns the pen it replaces (the context's
    /// own black pen at first). A null pen changes nothing and returns null.
    CPen* SelectObject(CPen* pPen);

    /// Moves the current position; returns the previous one.
    QPoint MoveTo(int x, int y);
    /// Draws a line from the current position to (x, y) in the selected pen; (x, y) becomes
    /// the current position.
    bool LineTo(int x, int y);

    /// Writes nCount bytes of GB 2312 text (EUC-CN form; it ends early at a zero byte) with the
    /// text's top-left corner at (x, y): black on an opaque white box as high as the font and
    /// as wide as the text. Bytes that are not GB 2312 show as the replacement character.
    bool TextOut(int x, int y, const char* lpszString, int nCount);

    /// The font text is written in: a CJK font that has every character of GB 2312.
    static QFont DefaultFont();

private:
    QPainter& m_painter;
    bool m_bActive;
    CPen m_defaultPen;
    CPen* m_pPen;
    QPoint m_position;
};
