#pragma once
// The frame window: menu, accelerators, control bars, the view in its client area and a
// caption made of the document's title and the frame's own. All of the frame's command
// actions are made here, and every command enters the route here.

#include "CmdTarget.h"

#include <QMainWindow>
#include <QString>

#include <functional>
#include <map>
#include <vector>

class CDocument;
class CStatusBar;
class CToolBar;
class CView;
class QAction;
class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;
class QMenu;
class QMimeData;

/// How the frame is shown: hidden (a print job from the command line) or shown.
enum : int { SW_HIDE = 0, SW_SHOW = 5 };

/// Window and control-bar styles that the frame's bars are created with.
enum : unsigned {
    WS_CHILD = 0x40000000,
    WS_VISIBLE = 0x10000000,
    CBRS_ALIGN_TOP = 0x2000,
    CBRS_ALIGN_BOTTOM = 0x8000,
    CBRS_ALIGN_LEFT = 0x1000,
    CBRS_ALIGN_RIGHT = 0x4000,
    CBRS_ALIGN_ANY = 0xF000,
    CBRS_BORDER_TOP = 0x0200,
    CBRS_BORDER_BOTTOM = 0x0800,
    CBRS_TOP = CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM,
    CBRS_BOTTOM = CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP,
    CBRS_GRIPPER = 0x00400000,
    CBRS_TOOLTIPS = 0x0010,
    CBRS_FLYBY = 0x0020,
    CBRS_SIZE_DYNAMIC = 0x0004,
    TBSTYLE_FLAT = 0x0800,
};

/// What the template gives the frame to make its view with.
struct CCreateContext {
    CDocument* m_pCurrentDoc = nullptr;
    std::function<CView*()> m_pNewViewClass;
};

class CFrameWnd : public QMainWindow, public CCmdTarget {
    // Its message map (CmdTarget.h): the commands it handles.
    using MessageMap = CMessageMap<CFrameWnd>;
    static const MessageMap::Entry kMessageMap[];

public:
    CFrameWnd();
    ~CFrameWnd() override;

    /// Makes the window from the resources with this ID: the title (the first field of the
    /// string), the icon, the menu and the accelerators; then OnCreate. False when that fails.
    bool LoadFrame(unsigned nIDResource, CCreateContext* pContext);

    CView* GetActiveView() const { return m_pActiveView; }
    CDocument* GetActiveDocument() const;
    const QString& GetTitle() const { return m_strTitle; }

    /// Sets the caption: the document's title (stray bytes of a file name as \xHH), " - ", the
    /// frame's title.
    virtual void OnUpdateFrameTitle(bool bAddToTitle);
    /// Gives the view its initial update with the document and shows the frame when asked.
    void InitialUpdateFrame(CDocument* pDoc, bool bMakeVisible);
    void ActivateFrame(int nCmdShow);

    /// bPreview: shows the print preview pPreview in place of the view (the frame takes it
    /// over), hides the menu and the toolbars, and takes no commands until the preview ends.
    /// Otherwise ends the preview: the view comes back as it was, and so do the bars.
    /// A frame that takes keys of its own while no preview is shown (full screen's Esc) gives
    /// them up here, so that the preview's keys are not ambiguous with them.
    virtual void OnSetPreviewMode(bool bPreview, QWidget* pPreview = nullptr);
    QWidget* GetPreview() const { return m_pPreview; }

    /// The one place where command actions are made: text, prompt and tooltip from the
    /// string table, and the route of the command when it is triggered.
    QAction* CreateCommandAction(unsigned nID, const QString& strText);
    /// The frame's action of the command, made when it has none yet.
    QAction* GetCommandAction(unsigned nID);

    /// Carries out the command through the route, unless the route says it is disabled.
    /// Menu items, accelerators, toolbar buttons and the command line all come here.
    void OnCommand(unsigned nID);
    /// Brings the menu's items up to date as it opens.
    void OnInitMenuPopup(QMenu* pMenu);
    /// A menu of the bar has closed: the keyboard goes back to the window unless another menu
    /// opened in its place.
    void OnMenuBarLeft();
    /// What the frame does when the program is idle: commands' enabled and checked states,
    /// and the key indicators of the status bar.
    void OnIdleUpdateCmdUI();

    /// The message pane of the status bar: the text, or the idle message for an empty one.
    void SetMessageText(const QString& strText);
    QString GetMessageText() const;

    QWidget* GetControlBar(unsigned nID) const;
    void AddControlBar(unsigned nID, QWidget* pBar);
    CStatusBar* GetStatusBar() const;
    void EnableDocking(unsigned dwDockStyle);
    void DockControlBar(CToolBar* pBar);

    /// Lets files be dragged from the desktop onto the window (OnDropFiles), or stops it.
    void DragAcceptFiles(bool bAccept = true);
    /// Files dropped on the window: the first is opened through the application, as a file
    /// from the recent-file list is.
    virtual void OnDropFiles(const QStringList& paths);
    /// Whether a file dragged over the window may be dropped on it: any, unless a frame of
    /// the program says otherwise.
    virtual bool CanDropFile(const QString& path) const;

    /// The route: the active view (and its document), then the frame's own map, then the
    /// application.
    bool OnCmdMsg(unsigned nID, CmdMsg kind, CCmdUI* pCmdUI) override;

    void OnUpdateControlBarMenu(CCmdUI* pCmdUI);
    void OnBarCheck(unsigned nID);
    void OnUpdateKeyIndicator(CCmdUI* pCmdUI);

protected:
    /// Makes the view in the client area. Returns 0, or -1 when the window cannot be made.
    virtual int OnCreate(CCreateContext* pContext);
    /// The frame's own message map (CFrameWnd's entries after those of a derived frame).
    virtual bool OnFrameCmdMsg(unsigned nID, CmdMsg kind, CCmdUI* pCmdUI);

    bool event(QEvent* event) override;
    QMenu* createPopupMenu() override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

    QString m_strTitle;

private:
    /// The local files that the data holds, each name as its bytes say; empty unless every
    /// one of them may be dropped.
    QStringList DroppableFiles(const QMimeData* pData) const;

    void LoadMenu(unsigned nIDResource);
    void LoadAccelTable(unsigned nIDResource);
    void SetActiveView(CView* pView);

    CView* m_pActiveView = nullptr;
    QWidget* m_pPreview = nullptr;
    std::vector<QWidget*> m_previewHiddenBars; // the bars the preview hid, to show again
    std::map<unsigned, QAction*> m_actions;
    std::map<unsigned, QWidget*> m_controlBars;
    unsigned m_dwDockStyle = 0;
};
