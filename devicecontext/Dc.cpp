#include "Dc.h"

#include "Gb2312Text.h"

#include <QFontMetrics>
#include <QPainter>

namespace {

// WenQuanYi Zen Hei (Debian package fonts-wqy-zenhei) has a glyph for each of the 7445
// characters of GB 2312, the full-width forms included.
constexpr char kTextFontFamily[] = "WenQuanYi Zen Hei";
// Text height in logical units, that of the usual default system font on screen.
constexpr int kTextPixelSize = 16;

constexpr COLORREF kBlack = RGB(0, 0, 0);

QColor ToColor(COLORREF color) { return QColor(GetRValue(color), GetGValue(color), GetBValue(color)); }

} // namespace

CPen::CPen(int nPenStyle, int nWidth, COLORREF crColor)
    : m_pen(ToColor(crColor), nWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin)
{
    // PS_SOLID is the only style there is.
    static_cast<void>(nPenStyle);
}

CDC::CDC(QPainter& painter)
    : m_painter(painter), m_bActive(painter.isActive()), m_defaultPen(PS_SOLID, 1, kBlack),
      m_pPen(&m_defaultPen)
{
    if (!m_bActive)
        return;
    m_painter.save();
    // Pixel for pixel on every device: lines, images and text boxes land on whole units.
    m_painter.setRenderHint(QPainter::Antialiasing, false);
    m_painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    // A PDF printer would otherwise store the images as JPEG, which changes their gray levels.
    m_painter.setRenderHint(QPainter::LosslessImageRendering, true);
    m_painter.setPen(m_pPen->Pen());
    m_painter.setBrush(Qt::NoBrush);
    m_painter.setFont(DefaultFont());
}

CDC::~CDC()
{
    if (m_bActive)
        m_painter.restore();
}

HDC CDC::GetSafeHdc() const { return m_painter.isActive() ? &m_painter : nullptr; }

CPen* CDC::SelectObject(CPen* pPen)
{
    if (!pPen)
        return nullptr;
    CPen* previous = m_pPen;
    m_pPen = pPen;
    if (m_bActive)
        m_painter.setPen(pPen->Pen());
    return previous;
}

QPoint CDC::MoveTo(int x, int y)
{
    const QPoint previous = m_position;
    m_position = QPoint(x, y);
    return previous;
}

bool CDC::LineTo(int x, int y)
{
    const QPoint from = m_position;
    m_position = QPoint(x, y);
    if (!m_bActive)
        return false;
    m_painter.drawLine(from, m_position);
    return true;
}

bool CDC::TextOut(int x, int y, const char* lpszString, int nCount)
{
    if (!m_bActive || !lpszString || nCount <= 0)
        return m_bActive;
    // The string is text of the system's code page, GB 2312, up to its first zero byte.
    const QString text = ZeroEndedGb2312ToText(
        reinterpret_cast<const unsigned char*>(lpszString), static_cast<size_t>(nCount));
    if (text.isEmpty())
        return true;
    const QFontMetrics metrics = m_painter.fontMetrics();
    m_painter.fillRect(QRect(x, y, metrics.horizontalAdvance(text), metrics.height()), Qt::white);
    m_painter.setPen(ToColor(kBlack));
    m_painter.drawText(QPoint(x, y + metrics.ascent()), text);
    m_painter.setPen(m_pPen->Pen());
    return true;
}

QFont CDC::DefaultFont()
{
    QFont font(QString::fromLatin1(kTextFontFamily));
    font.setPixelSize(kTextPixelSize);
    return font;
}
