/*
 * Paints a label's text shortened to fit while QLabel keeps the whole of it. ShownText is worked
 * out afresh from the current font and width, and Refresh must follow each change of text, size or
 * font to keep the tooltip right.
 */
#include "ElidedLabel.h"

#include <QEvent>
#include <QPainter>
#include <QStyle>

void CElidedLabel::SetText(const QString& strText)
{
    setText(strText);
    Refresh();
}

QString CElidedLabel::ShownText() const
{
    // The margin counts on both sides: a 100-pixel contents rectangle with margin 2 leaves 96 for
    // text.
    return fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width() - 2 * margin());
}

void CElidedLabel::paintEvent(QPaintEvent* event)
{
    const QString shown = ShownText();
    if (shown == text()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    drawFrame(&painter);
    style()->drawItemText(&painter, contentsRect().adjusted(margin(), margin(), -margin(), -margin()),
        QStyle::visualAlignment(layoutDirection(), alignment()), palette(), isEnabled(), shown,
        foregroundRole());
}

void CElidedLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    Refresh();
}

void CElidedLabel::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        Refresh();
}

void CElidedLabel::Refresh()
{
    const QString tip = ShownText() == text() ? QString() : text();
    if (toolTip() != tip)
        setToolTip(tip);
}
