#pragma once
// Command routing. A command (a menu item, an accelerator or a toolbar button) goes to the
// first target on its route that has a handler for it: the active view, its document, the
// frame, the application. Each target searches its own message map before its base class's.
// The same route decides each command's enabled and checked state: an update handler on the
// route decides; otherwise a command with a handler is enabled and one without is disabled.

#include <QString>

#include <span>

class QAction;
class QMenu;
class CFrameWnd;

/// What OnCmdMsg is asked to do with a command.
enum class CmdMsg {
    Command, ///< run the command's handler
    Update, ///< run the command's update handler on the given CCmdUI
    Probe, ///< only say whether there is a command handler
};

/// The user-interface item of one command whose state is being updated: a menu item or a
/// toolbar button (an action), or a status-bar pane.
class CCmdUI {
public:
    virtual ~CCmdUI() = default;

    virtual void Enable(bool bOn = true);
    virtual void SetCheck(int nCheck = 1);
    virtual void SetText(const QString& strText);

    /// Routes the update through pTarget; without an update handler on the route, enables
    /// the item when the route has a command handler and disables it otherwise.
    void DoUpdate(class CCmdTarget* pTarget);

    unsigned m_nID = 0;
    QAction* m_pAction = nullptr; ///< the item's action (menu item, button, accelerator)
    QMenu* m_pMenu = nullptr; ///< the menu being opened, when the item is in one
    CFrameWnd* m_pFrame = nullptr; ///< the frame that owns the item
    bool m_bEnabled = false; ///< the state decided by the last DoUpdate
    bool m_bEnableChanged = false;
};

class CCmdTarget {
public:
    virtual ~CCmdTarget() = default;
    /// Handles the command (or its update, or the probe) when this target or a target after it
    /// on the route has an entry for it. True when one had.
    virtual bool OnCmdMsg(unsigned nID, CmdMsg kind, CCmdUI* pCmdUI);
};

/// The ID of the command whose handler is running, 0 when none is. A handler bound to several
/// commands tells them apart by it.
unsigned AfxGetCurrentCommand();

/// Makes nID the current command while it lives, and then the one before it again.
class CCurrentCommand {
public:
    explicit CCurrentCommand(unsigned nID);
    ~CCurrentCommand();
    CCurrentCommand(const CCurrentCommand&) = delete;
    CCurrentCommand& operator=(const CCurrentCommand&) = delete;

private:
    unsigned m_nPrevious;
};

/// The message map of class T: entries searched in order, before the base class's map.
template <class T> class CMessageMap {
public:
    struct Entry {
        enum Kind { Command, CommandRange, Update } kind;
        unsigned nFirst;
        unsigned nLast;
        void (T::*pfnCommand)();
        void (T::*pfnRangeCommand)(unsigned);
        void (T::*pfnUpdate)(CCmdUI*);
    };

    static constexpr Entry OnCommand(unsigned nID, void (T::*pfn)())
    {
        return {Entry::Command, nID, nID, pfn, nullptr, nullptr};
    }
    static constexpr Entry OnCommandRange(unsigned nFirst, unsigned nLast, void (T::*pfn)(unsigned))
    {
        return {Entry::CommandRange, nFirst, nLast, nullptr, pfn, nullptr};
    }
    static constexpr Entry OnUpdateCommandUI(unsigned nID, void (T::*pfn)(CCmdUI*))
    {
        return {Entry::Update, nID, nID, nullptr, nullptr, pfn};
    }

    /// Looks the command up in the entries and, when found, does what kind asks.
    static bool Dispatch(
        std::span<const Entry> entries, T* pTarget, unsigned nID, CmdMsg kind, CCmdUI* pCmdUI)
    {
        for (const Entry& entry : entries) {
            if (nID < entry.nFirst || nID > entry.nLast)
                continue;
            const bool isUpdate = entry.kind == Entry::Update;
            if (isUpdate != (kind == CmdMsg::Update))
                continue;
            if (kind == CmdMsg::Probe)
                return true;
            if (kind == CmdMsg::Update)
                (pTarget->*entry.pfnUpdate)(pCmdUI);
            else if (entry.kind == Entry::Command)
                (pTarget->*entry.pfnCommand)();
            else
                (pTarget->*entry.pfnRangeCommand)(nID);
            return true;
        }
        return false;
    }
};
