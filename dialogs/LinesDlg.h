#pragma once
// Ctrl+L: a sample's ground-truth lines edited over its image, enlarged: an end is moved by
// dragging it, Add Line puts a new upright line in the middle, Remove Line takes out the line
// selected (the one last clicked). Each edit is handed on at once, as one edit.

#include "ChangesFile.h"
#include "Dialog.h"
#include "LineEdits.h"
#include "TcsSample.h"

#include <QImage>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QPushButton;

/// The image with its lines, the ends draggable.
class CLinesEditor : public QWidget {
public:
    using Edited = std::function<bool(const std::vector<CGroundTruthLine>&)>;

    /// The sample's pixels are looked at here only: the editor keeps its picture at the size shown.
    CLinesEditor(const CSampleRef& sample, std::vector<CGroundTruthLine> lines, Edited edited, QWidget* pParent);

    const std::vector<CGroundTruthLine>& Lines() const { return m_lines; }
    int Selected() const { return m_nSelected; }
    /// The scale of the image on the screen: widget pixels an image pixel.
    double Scale() const { return m_scale; }
    /// Where an image point shows in the widget.
    QPointF ToWidget(QPointF imagePoint) const { return imagePoint * m_scale; }
    /// The sample's own size.
    QSize ImageSize() const { return m_imageSize; }

    void AddLine();
    void RemoveSelected();

    /// The most lines a sample holds.
    static constexpr int kMaxLines = kMaxChangeLines;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    /// Hands the lines on; takes back what was done when they could not be kept.
    void Commit(std::vector<CGroundTruthLine> before);

    QImage m_image; // at the size shown
    QSize m_imageSize; // the sample's own
    std::vector<CGroundTruthLine> m_lines;
    Edited m_edited;
    double m_scale = 1;
    int m_nSelected = -1;
    std::optional<std::pair<size_t, CLineEnd>> m_drag; // the line and the end dragged
    std::vector<CGroundTruthLine> m_beforeDrag;
    bool m_bMoved = false;
};

class CLinesDlg : public CDialog {
public:
    CLinesDlg(const CSampleRef& sample, std::vector<CGroundTruthLine> lines, CLinesEditor::Edited edited);

    CLinesEditor* Editor() const { return m_pEditor; }

private:
    void UpdateButtons();

    CLinesEditor* m_pEditor;
    QPushButton* m_pAdd;
    QPushButton* m_pRemove;
};
