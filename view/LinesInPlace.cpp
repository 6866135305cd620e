/*
 * Turns mouse and key input into edits of the ground-truth lines of the selected sample. m_target
 * is asked anew for that sample and its placements, and the lines are read from m_desk. OnPress
 * starts m_drag or selects a line, OnMove updates the drag, Paint draws its preview, and OnRelease
 * hands one new list to SetLines. The selection is a record number and a line index that can go
 * stale, so SelectedLine checks both before giving the index.
 */
#include "LinesInPlace.h"

#include "CurationDesk.h"
#include "FrameWnd.h"
#include "Resource.h"
#include "SampleMarks.h"
#include "Translation.h"
#include "ViewHost.h"
#include "WinApp.h"

#include <QApplication>
#include <QMenu>
#include <QPainter>
#include <QStyleHints>

#include <cmath>

const CLinesInPlace::MessageMap::Entry CLinesInPlace::kMessageMap[] = {
    MessageMap::OnCommand(ID_EDIT_LINES_IN_PLACE, &CLinesInPlace::OnEditInPlace),
    MessageMap::OnUpdateCommandUI(ID_EDIT_LINES_IN_PLACE, &CLinesInPlace::OnUpdateEditInPlace),
};

bool CLinesInPlace::OnCmdMsg(unsigned nID, CmdMsg kind, CCmdUI* pCmdUI)
{
    return MessageMap::Dispatch(kMessageMap, this, nID, kind, pCmdUI);
}

// Points arrive in device pixels, so the grip grows with the pixel ratio: at a ratio of 2 it is
// twice kLineGrip.
double CLinesInPlace::Grip() const { return kLineGrip * m_view.Window().viewport()->devicePixelRatio(); }

// Gives the stored index while it still fits: another record selected, or a list grown shorter,
// gives -1. Index 2 with two lines left, say after an undo, counts as no selection.
int CLinesInPlace::SelectedLine() const
{
    const std::optional<CTarget> target = m_bOn && m_target ? m_target() : std::nullopt;
    if (!target || target->sample.nRecord != m_nSelectedRecord || m_nSelectedLine < 0)
        return -1;
    return m_nSelectedLine < static_cast<int>(m_desk.LinesNow(target->sample).size()) ? m_nSelectedLine : -1;
}

void CLinesInPlace::OnEditInPlace()
{
    if (m_bOn) {
        Leave();
        return;
    }
    if (!m_view.Page().m_bFileOpen)
        return;
    m_bOn = true;
    Say(Translate("CLinesInPlace",
        "Editing lines in place: drag an end to move it, drag across the image to add a line, click a line "
        "and press Delete to remove it; Esc leaves. The lines are those of the sample selected."));
    Repaint();
}

void CLinesInPlace::OnUpdateEditInPlace(CCmdUI* pCmdUI)
{
    // Enabled while on even with no file, so the mode can still be left.
    pCmdUI->Enable(m_bOn || m_view.Page().m_bFileOpen);
    pCmdUI->SetCheck(m_bOn);
}

void CLinesInPlace::Leave()
{
    m_bOn = false;
    m_drag.reset();
    m_nSelectedLine = -1;
    m_view.Window().viewport()->unsetCursor();
    Say(Translate("CLinesInPlace", "Line editing left."));
    Repaint();
}

void CLinesInPlace::OnFileChanged()
{
    m_drag.reset();
    // The index belongs to the lines of the file before; the mode itself stays on when another
    // file is open.
    m_nSelectedLine = -1;
    if (m_bOn && !m_view.Page().m_bFileOpen)
        Leave();
}

bool CLinesInPlace::OnPress(QPointF at)
{
    const std::optional<CTarget> target = m_bOn && m_target ? m_target() : std::nullopt;
    if (!target)
        return false;
    const std::vector<CGroundTruthLine> lines = m_desk.LinesNow(target->sample);
    // The nearest end or line of either copy; failing that, a free point of an image.
    std::optional<CLineHit> best;
    const CSamplePlacement* pOn = nullptr;
    for (const CSamplePlacement& placement : target->placements) {
        const std::optional<CLineHit> hit = HitLine(lines, placement.ToSample(at), placement.scale, Grip());
        if (hit && (!best || (hit->end && !best->end) || (!hit->end == !best->end && hit->distance < best->distance))) {
            best = hit;
            pOn = &placement;
        }
    }
    if (!pOn)
        for (const CSamplePlacement& placement : target->placements)
            if (!placement.IsEmpty() && placement.ImageRect().contains(at))
                pOn = &placement;
    if (!pOn)
        return false;
    Drag drag;
    drag.nRecord = target->sample.nRecord;
    drag.nOffset = target->sample.nOffset;
    drag.placement = *pOn;
    drag.before = lines;
    drag.pressedAt = at;
    m_nSelectedRecord = target->sample.nRecord;
    m_nSelectedLine = best ? static_cast<int>(best->nLine) : -1;
    if (best && best->end) {
        drag.nLine = best->nLine;
        drag.end = *best->end;
        drag.current = LineEndPoint(lines[best->nLine], *best->end);
        // The end's own place on the surface, not the spot pressed, which may lie a grip's width
        // beside it.
        drag.grabbedAt = pOn->ToSurface(QPointF(drag.current));
    } else if (best) {
        // A click on a line selects it; nothing is dragged.
        Repaint();
        return true;
    } else {
        drag.start = drag.current = pOn->SamplePointAt(at);
    }
    m_drag = std::move(drag);
    Repaint();
    return true;
}

bool CLinesInPlace::OnMove(QPointF at)
{
    if (!m_drag) {
        // The pointer tells what a press would do.
        const std::optional<CTarget> target = m_bOn && m_target ? m_target() : std::nullopt;
        QWidget* pViewport = m_view.Window().viewport();
        if (!target) {
            pViewport->unsetCursor();
            return false;
        }
        const std::vector<CGroundTruthLine> lines = m_desk.LinesNow(target->sample);
        Qt::CursorShape shape = Qt::ArrowCursor;
        for (const CSamplePlacement& placement : target->placements) {
            // A hit sets the shape at once, while the cross is set just as long as the shape is
            // still the arrow, so the image of a later copy can't hide a hit on an earlier one.
            if (const std::optional<CLineHit> hit = HitLine(lines, placement.ToSample(at), placement.scale, Grip()))
                shape = hit->end ? Qt::SizeAllCursor : Qt::PointingHandCursor;
            else if (shape == Qt::ArrowCursor && !placement.IsEmpty() && placement.ImageRect().contains(at))
                shape = Qt::CrossCursor;
        }
        pViewport->setCursor(shape);
        return false;
    }
    // An end shown at x 100 and pressed at 103 has moved by 7 when the mouse is at 110, and goes
    // to 107. A new line's end is the mouse point itself.
    const QPointF moved = at - m_drag->pressedAt;
    // An end taken a little beside it moves with the mouse, never jumping to it.
    m_drag->current = m_drag->placement.SamplePointAt(m_drag->nLine ? m_drag->grabbedAt + moved : at);
    // Stays true once set: a drag that comes back near its start still counts as a drag.
    m_drag->bFar = m_drag->bFar || std::hypot(moved.x(), moved.y()) >= QApplication::styleHints()->startDragDistance();
    Repaint();
    return true;
}

// Works from the lines before the drag, so successive moves don't add up. A moved end shows at
// once, while a new line needs bFar and two different points; until then the old lines are given.
std::vector<CGroundTruthLine> CLinesInPlace::Preview(const Drag& drag) const
{
    if (drag.nLine)
        return WithLineEndMoved(drag.before, *drag.nLine, drag.end, drag.current);
    if (!drag.bFar || drag.start == drag.current)
        return drag.before;
    return WithLineAdded(drag.before, {drag.start.x(), drag.start.y(), drag.current.x(), drag.current.y()}).lines;
}

bool CLinesInPlace::OnRelease(QPointF at)
{
    if (!m_drag)
        return false;
    // The release point counts as the last move, so the edit ends where the button went up even if
    // no move came just before.
    OnMove(at);
    const Drag drag = std::move(*m_drag);
    m_drag.reset();
    Repaint();
    // The sample the drag began on, as it stands now: another page, file or change since, and
    // the drag is not made.
    const std::optional<CTarget> target = m_target ? m_target() : std::nullopt;
    // A record number alone could match in another file, so the offset and the lines are compared
    // as well. The release is still taken, since its press was.
    if (!target || target->sample.nRecord != drag.nRecord || target->sample.nOffset != drag.nOffset ||
        m_desk.LinesNow(target->sample) != drag.before)
        return true;
    if (drag.nLine) {
        const std::vector<CGroundTruthLine> lines = Preview(drag);
        // An end put back where it was gives an equal list, and SetLines isn't called for it.
        if (lines != drag.before)
            m_desk.SetLines(target->sample, lines);
        return true;
    }
    if (!drag.bFar || drag.start == drag.current)
        return true; // a click on the image: no line selected
    CLinesStep added =
        WithLineAdded(drag.before, {drag.start.x(), drag.start.y(), drag.current.x(), drag.current.y()});
    if (added.problem) {
        Say(Translate("CLinesInPlace", "No line added to record %1: %2").arg(drag.nRecord).arg(added.problem->Shown()));
        return true;
    }
    // The new line is the last of the list: three lines become four and its index is 3. It is
    // worked out before the list is moved away.
    const int nAdded = static_cast<int>(added.lines.size()) - 1;
    if (m_desk.SetLines(target->sample, std::move(added.lines))) {
        m_nSelectedRecord = drag.nRecord;
        m_nSelectedLine = nAdded;
    }
    return true;
}

bool CLinesInPlace::TakesKey(int nKey, Qt::KeyboardModifiers modifiers) const
{
    // The keypad flag is masked out so that Delete on the keypad works as well; Shift+Delete isn't
    // taken.
    if (!m_bOn || (modifiers & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    // Delete is the line editing's all the while: a press meant for a line never drops the sample.
    return nKey == Qt::Key_Escape || nKey == Qt::Key_Delete;
}

bool CLinesInPlace::OnKey(int nKey, Qt::KeyboardModifiers modifiers)
{
    if (!TakesKey(nKey, modifiers))
        return false;
    if (nKey == Qt::Key_Escape)
        Leave();
    else if (SelectedLine() >= 0)
        RemoveSelectedLine();
    else
        Say(Translate("CLinesInPlace", "Click a line of the sample selected to select it; Delete then removes it."));
    return true;
}

void CLinesInPlace::RemoveSelectedLine()
{
    const int nLine = SelectedLine();
    const std::optional<CTarget> target = m_target ? m_target() : std::nullopt;
    // No removal during a drag: the lines would then differ from the drag's before, and OnRelease
    // would drop the drag.
    if (nLine < 0 || !target || m_drag)
        return;
    // After the removal the same index would name the line that followed, so the selection is
    // cleared; if SetLines gives false it stays.
    if (m_desk.SetLines(target->sample, WithLineRemoved(m_desk.LinesNow(target->sample), static_cast<size_t>(nLine))))
        m_nSelectedLine = -1;
    Repaint();
}

void CLinesInPlace::AddToMenu(QMenu& menu, const CSampleRef& sample, QPointF at)
{
    if (!m_bOn)
        return;
    const std::optional<CTarget> target = m_target ? m_target() : std::nullopt;
    const bool bSelected = target && target->sample.nRecord == sample.nRecord;
    if (bSelected) {
        // The line under the mouse is the one the menu acts on.
        const std::vector<CGroundTruthLine> lines = m_desk.LinesNow(target->sample);
        for (const CSamplePlacement& placement : target->placements)
            if (const std::optional<CLineHit> hit = HitLine(lines, placement.ToSample(at), placement.scale, Grip())) {
                m_nSelectedRecord = sample.nRecord;
                m_nSelectedLine = static_cast<int>(hit->nLine);
                Repaint();
            }
    }
    menu.addSeparator();
    // Copied because the action runs later, when the reference may no longer hold. If another
    // record's line is selected by then, the action does nothing.
    const int64_t nRecord = sample.nRecord;
    QAction* remove = menu.addAction(Translate("CLinesInPlace", "Remove &Line"), [this, nRecord] {
        if (m_nSelectedRecord == nRecord)
            RemoveSelectedLine();
    });
    remove->setEnabled(bSelected && SelectedLine() >= 0);
    menu.addAction(Translate("CLinesInPlace", "Leave Line &Editing"), [this] {
        if (m_bOn)
            Leave();
    });
}

void CLinesInPlace::Paint(QPainter& painter) const
{
    const std::optional<CTarget> target = m_bOn && m_target ? m_target() : std::nullopt;
    if (!target)
        return;
    const bool bDragged = m_drag && m_drag->nRecord == target->sample.nRecord;
    // During a drag the copies show the preview while the desk still holds the old lines; they
    // change at the release.
    const std::vector<CGroundTruthLine> lines = bDragged ? Preview(*m_drag) : m_desk.LinesNow(target->sample);
    // A new line has no index in the selection yet: the press on a free point set it to -1, so no
    // line is drawn as selected.
    const int nSelected = bDragged && m_drag->nLine ? static_cast<int>(*m_drag->nLine) : SelectedLine();
    for (const CSamplePlacement& placement : target->placements)
        if (!placement.IsEmpty())
            DrawLineHandles(painter, placement, lines, nSelected);
}

void CLinesInPlace::Say(const QString& strText)
{
    if (CFrameWnd* pFrame = m_view.Window().GetParentFrame())
        pFrame->SetMessageText(strText);
}

void CLinesInPlace::Repaint()
{
    m_view.Window().Invalidate();
    if (CWinApp* pApp = AfxGetApp())
        pApp->RequestIdle();
}
