#pragma once
// Edit > Edit Lines in Place (Ctrl+Shift+L, checked while on; Esc leaves): the ground-truth
// lines of the sample selected are edited where the sample is drawn, on the page at any zoom
// and in the grid. Each end shows a handle: dragging one moves that end, a drag across the
// image from a free point adds a line, a click selects a line and Delete (or Remove Line of the
// sample's menu) takes it out. Each edit is one lines change, made when the button is released
// (CCurationDesk::SetLines), so Undo and Redo take it back and make it again. Where the sample
// shows, what a point is on and the new list are the drawing's and curation's
// (SamplePlacement.h, LineEdits.h); this is the mouse and the keys.

#include "CmdTarget.h"
#include "LineEdits.h"
#include "SamplePlacement.h"
#include "TcsSample.h"

#include <QPoint>
#include <QPointF>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class CCurationDesk;
class CViewHost;
class QMenu;
class QPainter;

class CLinesInPlace : public CCmdTarget {
public:
    using MessageMap = CMessageMap<CLinesInPlace>;
    static const MessageMap::Entry kMessageMap[];

    /// The sample whose lines are edited, and where its copies show in the window (device
    /// pixels): the page's two, the grid's one.
    struct CTarget {
        CSampleRef sample;
        std::vector<CSamplePlacement> placements;
    };

    CLinesInPlace(CViewHost& view, CCurationDesk& desk) : m_view(view), m_desk(desk) { }

    /// Gives the sample selected, while one is shown.
    void SetTarget(std::function<std::optional<CTarget>()> target) { m_target = std::move(target); }

    bool IsOn() const { return m_bOn; }
    /// The line selected of the sample selected; -1 for none.
    int SelectedLine() const;

    /// The left button pressed, moved, released at a point of the window (device pixels). True
    /// when the line editing takes it: a press on a handle, a line or the image of the sample
    /// selected, and what follows it until the release.
    bool OnPress(QPointF windowDevicePoint);
    bool OnMove(QPointF windowDevicePoint);
    bool OnRelease(QPointF windowDevicePoint);
    /// Whether a key is the line editing's before it is a shortcut's: Esc and Delete while on.
    bool TakesKey(int nKey, Qt::KeyboardModifiers modifiers) const;
    /// Esc leaves the line editing; Delete removes the line selected, or with none says how to
    /// select one. True when taken.
    bool OnKey(int nKey, Qt::KeyboardModifiers modifiers);
    /// Draws the handles over the sample selected, on a painter over the window in device pixels.
    void Paint(QPainter& painter) const;
    /// The sample's menu at a point of the window: a line there is selected first, and Remove
    /// Line is offered while the line editing is on.
    void AddToMenu(QMenu& menu, const CSampleRef& sample, QPointF windowDevicePoint);

    /// The view holds another file (or none): a drag ends unmade; with no file the editing ends.
    void OnFileChanged();

    /// Removes the line selected: one lines change.
    void RemoveSelectedLine();
    void OnEditInPlace();
    void OnUpdateEditInPlace(CCmdUI* pCmdUI);

    bool OnCmdMsg(unsigned nID, CmdMsg kind, CCmdUI* pCmdUI) override;

private:
    struct Drag {
        int64_t nRecord = 0;
        uint64_t nOffset = 0;
        CSamplePlacement placement; // of the copy the drag began on
        std::vector<CGroundTruthLine> before; // the lines when it began
        std::optional<size_t> nLine; // an end of this line moved; none: a line added
        CLineEnd end = CLineEnd::First;
        QPointF pressedAt; // window device pixels
        QPointF grabbedAt; // where the end moved showed then: it follows the mouse from there
        QPoint start; // of a line added, sample coordinates
        QPoint current; // where the end or the new line's second end is now
        bool bFar = false; // moved farther than a click's jitter
    };

    /// The lines the drag shows now.
    std::vector<CGroundTruthLine> Preview(const Drag& drag) const;
    void Leave();
    void Say(const QString& strText);
    void Repaint();
    /// Surface pixels round an end or a line that take the mouse, in device pixels.
    double Grip() const;

    CViewHost& m_view;
    CCurationDesk& m_desk;
    std::function<std::optional<CTarget>()> m_target;
    bool m_bOn = false;
    int64_t m_nSelectedRecord = 0; // whose line m_nSelectedLine is
    int m_nSelectedLine = -1;
    std::optional<Drag> m_drag;
};
