#pragma once
// A status-bar pane's label that never cuts its text silently: a text wider than the pane is
// shown up to a "…", and the whole of it is the label's tooltip. text() stays the whole text.

#include <QLabel>

class CElidedLabel : public QLabel {
public:
    explicit CElidedLabel(QWidget* pParent = nullptr) : QLabel(pParent) { }

    /// Shows the text, cut with "…" when the pane is too narrow for it.
    void SetText(const QString& strText);
    /// What the pane shows now: the text, or its start and "…".
    QString ShownText() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    /// The tooltip follows whether the text is cut.
    void Refresh();
};
