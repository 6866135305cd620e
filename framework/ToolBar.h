#pragma once
// A dockable toolbar whose buttons are the frame's command actions, with pictures cut from
// one bitmap that holds the button images side by side.

#include <QToolBar>

class CFrameWnd;

class CToolBar : public QToolBar {
public:
    CToolBar() = default;

    /// Creates the bar in the frame: flat buttons with TBSTYLE_FLAT, a gripper to drag it by
    /// with CBRS_GRIPPER, docked on the side that the CBRS_ALIGN_ bits name, shown with
    /// WS_VISIBLE. Buttons show their tooltips and, under the mouse, their prompts.
    bool CreateEx(CFrameWnd* pParentWnd, unsigned dwCtrlStyle, unsigned dwStyle, unsigned nID);
    /// Puts in the buttons of the toolbar resource. False when the resource or its bitmap is
    /// missing or the bitmap does not hold an image for each button.
    bool LoadToolBar(unsigned nIDResource);
    /// Lets the bar dock on the sides that the CBRS_ALIGN_ bits name, or float.
    void EnableDocking(unsigned dwDockStyle);

    /// The frame's sides that the CBRS_ALIGN_ bits of a style name.
    static Qt::ToolBarAreas DockAreas(unsigned dwStyle);

    unsigned m_dwStyle = 0;

private:
    CFrameWnd* m_pFrame = nullptr;
};
