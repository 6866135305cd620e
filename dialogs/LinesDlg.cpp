/*
 * Shows a sample's ground-truth lines over its image and lets the user move, add and remove them.
 * The editor works on its own copy of the lines in image pixels, and one scale fixed in the
 * constructor converts to and from widget pixels. An edit changes that copy first, then passes
 * through Commit, which offers the whole list to the callback and puts the earlier list back if it
 * is refused. The dialog around it supplies the buttons and keeps them in step with the selection
 * and the line count.
 */
#include "LinesDlg.h"

#include "Resource.h"
#include "Translation.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

constexpr QRgb kLineColor = 0xFFFF0000;
constexpr QRgb kSelectedColor = 0xFF0078D7;

} // namespace

CLinesEditor::CLinesEditor(const CSampleRef& sample, std::vector<CGroundTruthLine> lines, Edited edited, QWidget* pParent)
    : QWidget(pParent), m_imageSize(std::max(sample.nWidth, 0), std::max(sample.nHeight, 0)), m_lines(std::move(lines)),
      m_edited(std::move(edited))
{
    // As large as room on the screen allows, whole image pixels when enlarged.
    const double fit =
        m_imageSize.isEmpty() ? 1.0 : std::min(800.0 / m_imageSize.width(), 500.0 / m_imageSize.height());
    // A 300 by 100 image fits 2.67 times and is shown at 2; a 1600 by 100 one is shown at 0.5,
    // unrounded. This has to be set before sizeHint() is called below, since the hint is computed
    // from it.
    m_scale = fit >= 1 ? std::min(std::floor(fit), 8.0) : fit;
    // QImage reads the buffer without knowing its length, so a buffer shorter than width times
    // height is not wrapped. m_image then stays null and the lines are drawn on plain white.
    if (!m_imageSize.isEmpty() &&
        sample.pixels.size() >= static_cast<size_t>(sample.nWidth) * static_cast<size_t>(sample.nHeight)) {
        // The fourth argument is the row length in bytes: the rows are packed, while QImage would
        // otherwise take them as padded to 4 bytes.
        const QImage own(sample.pixels.data(), sample.nWidth, sample.nHeight, sample.nWidth, QImage::Format_Grayscale8);
        // Kept at the size shown: a sample of the largest size is a gigabyte.
        m_image = m_scale >= 1 ? own.copy()
                               : own.scaled(sizeHint(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    setMouseTracking(false);
    setMinimumSize(sizeHint());
}

// Rounded up and at least 1 each way, so a very flat image keeps a visible row: 3000 by 1 at scale
// 0.267 gives 800 by 1.
QSize CLinesEditor::sizeHint() const
{
    return m_imageSize.isEmpty() ? QSize(200, 100)
                                 : QSize(std::max(1, static_cast<int>(std::ceil(m_imageSize.width() * m_scale))),
                                       std::max(1, static_cast<int>(std::ceil(m_imageSize.height() * m_scale))));
}

void CLinesEditor::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    // The target is the image size times the scale, the same mapping as ToWidget, so the line ends
    // stay on their pixels whichever size m_image was kept at.
    if (!m_image.isNull())
        painter.drawImage(QRectF(QPointF(0, 0), QSizeF(m_imageSize) * m_scale), m_image);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int k = 0; k < static_cast<int>(m_lines.size()); ++k) {
        const CGroundTruthLine& line = m_lines[static_cast<size_t>(k)];
        const QPointF a = ToWidget(QPointF(line.x1, line.y1));
        const QPointF b = ToWidget(QPointF(line.x2, line.y2));
        const QColor colour = QColor::fromRgb(k == m_nSelected ? kSelectedColor : kLineColor);
        painter.setPen(QPen(colour, 2));
        painter.drawLine(a, b);
        painter.setBrush(colour);
        painter.drawEllipse(a, 4, 4);
        painter.drawEllipse(b, 4, 4);
        painter.setBrush(Qt::NoBrush);
    }
}

// A left press selects the line hit, or clears the selection when none is. A drag begins only when
// an end was hit; a hit elsewhere on the line just selects it.
void CLinesEditor::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_drag.reset();
    const std::optional<CLineHit> hit = HitLine(m_lines, event->position() / m_scale, QSizeF(m_scale, m_scale));
    m_nSelected = hit ? static_cast<int>(hit->nLine) : -1;
    if (hit && hit->end)
        m_drag = std::make_pair(hit->nLine, *hit->end);
    // Kept for the release, which compares against it and passes it to Commit as the list to go
    // back to.
    m_beforeDrag = m_lines;
    m_bMoved = false;
    update();
    // The title has not changed: the signal is borrowed to reach CLinesDlg, which answers it with
    // UpdateButtons.
    if (auto* dialog = qobject_cast<QDialog*>(window()))
        Q_EMIT dialog->windowTitleChanged(dialog->windowTitle()); // the buttons follow the selection
}

void CLinesEditor::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_drag)
        return;
    const QPointF image = event->position() / m_scale;
    const int maxX = std::max(m_imageSize.width() - 1, 0);
    const int maxY = std::max(m_imageSize.height() - 1, 0);
    // Rounded to a whole pixel and held inside the image: at scale 4 on an image 100 wide, x = 402
    // is 100.5, rounds to 101 and becomes 99.
    const QPoint to(std::clamp(static_cast<int>(std::lround(image.x())), 0, maxX),
        std::clamp(static_cast<int>(std::lround(image.y())), 0, maxY));
    m_lines = WithLineEndMoved(m_lines, m_drag->first, m_drag->second, to);
    m_bMoved = true;
    update();
}

// A whole drag is handed on as one edit here. A click without movement, or an end brought back to
// where it started, hands on nothing.
void CLinesEditor::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_drag)
        return;
    m_drag.reset();
    if (m_bMoved && m_lines != m_beforeDrag)
        Commit(m_beforeDrag);
}

// m_lines already holds the new list when this is called. Without a callback the change simply
// stands.
void CLinesEditor::Commit(std::vector<CGroundTruthLine> before)
{
    if (m_edited && !m_edited(m_lines)) {
        m_lines = std::move(before);
        // A refused AddLine leaves the selection past the end: with 3 lines restored, 3 becomes 2,
        // and with none it becomes -1.
        m_nSelected = std::min(m_nSelected, static_cast<int>(m_lines.size()) - 1);
    }
    update();
}

void CLinesEditor::AddLine()
{
    // For an image 101 by 40 the new line runs from (50, 0) to (50, 39).
    const int x = std::max(m_imageSize.width(), 1) / 2;
    CLinesStep added = WithLineAdded(m_lines, {x, 0, x, std::max(m_imageSize.height() - 1, 0)});
    if (added.problem)
        return;
    std::vector<CGroundTruthLine> before = std::exchange(m_lines, std::move(added.lines));
    m_nSelected = static_cast<int>(m_lines.size()) - 1;
    Commit(std::move(before));
}

void CLinesEditor::RemoveSelected()
{
    if (m_nSelected < 0 || m_nSelected >= static_cast<int>(m_lines.size()))
        return;
    // The shortened list is computed from m_lines before exchange replaces it, so before receives
    // the full list.
    std::vector<CGroundTruthLine> before = std::exchange(m_lines, WithLineRemoved(m_lines, static_cast<size_t>(m_nSelected)));
    m_nSelected = -1;
    Commit(std::move(before));
}

CLinesDlg::CLinesDlg(const CSampleRef& sample, std::vector<CGroundTruthLine> lines, CLinesEditor::Edited edited)
    : CDialog(IDD_LINES), m_pEditor(new CLinesEditor(sample, std::move(lines), std::move(edited), this)),
      m_pAdd(new QPushButton(Translate("CLinesDlg", "&Add Line"), this)),
      m_pRemove(new QPushButton(Translate("CLinesDlg", "&Remove Line"), this))
{
    setWindowTitle(Translate("CLinesDlg", "Lines of Record %1").arg(sample.nRecord));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    auto* hint = new QLabel(
        Translate("CLinesDlg", "Drag an end to move it; click a line to select it. Each edit is kept at once."), this);
    hint->setWordWrap(true);
    connect(m_pAdd, &QPushButton::clicked, this, [this] {
        m_pEditor->AddLine();
        UpdateButtons();
    });
    connect(m_pRemove, &QPushButton::clicked, this, [this] {
        m_pEditor->RemoveSelected();
        UpdateButtons();
    });
    connect(this, &QWidget::windowTitleChanged, this, [this] { UpdateButtons(); });
    // Close ends in reject, yet nothing is undone, because the edits were handed on as they were
    // made.
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* row = new QHBoxLayout;
    row->addWidget(m_pAdd);
    row->addWidget(m_pRemove);
    row->addStretch();
    row->addWidget(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(hint);
    layout->addWidget(m_pEditor, 1, Qt::AlignLeft | Qt::AlignTop);
    layout->addLayout(row);
    UpdateButtons();
}

// Must run after each change of the lines or the selection; a refused edit may alter the selection
// too.
void CLinesDlg::UpdateButtons()
{
    m_pAdd->setEnabled(static_cast<int>(m_pEditor->Lines().size()) < CLinesEditor::kMaxLines);
    m_pRemove->setEnabled(m_pEditor->Selected() >= 0);
}
