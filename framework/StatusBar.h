#pragma once
// The status bar: a message pane that stretches, then one pane for each indicator, as wide as
// its text, which shows the text while its indicator is on and nothing while it is off.

#include <QStatusBar>

#include <vector>

class CFrameWnd;
class QLabel;

class CStatusBar : public QStatusBar {
public:
    CStatusBar() = default;

    bool Create(CFrameWnd* pParentWnd, unsigned dwStyle, unsigned nID);
    /// One pane for each ID: ID_SEPARATOR for the message pane, else an indicator whose text is
    /// the string with its ID. False when a text is missing.
    bool SetIndicators(const unsigned* lpIDArray, int nIDCount);
    /// Adds a pane whose text the program sets through the update handler of its ID (SetText;
    /// disabled, it is blank), shown left of the indicators and as wide as its text. Its
    /// index is the next after the panes there are.
    int AddTextPane(unsigned nID);

    int GetCount() const { return static_cast<int>(m_panes.size()); }
    unsigned GetItemID(int nIndex) const;
    QString GetPaneText(int nIndex) const;
    void SetPaneText(int nIndex, const QString& strText);

    /// Turns each indicator on or off through its update handler on the frame's route.
    void OnUpdateCmdUI(CFrameWnd* pTarget);

private:
    struct Pane {
        unsigned nID;
        QString strText; ///< the indicator's text while it is on
        QLabel* pLabel;
        bool bText = false; ///< a text pane, not an indicator
    };
    std::vector<Pane> m_panes;
};
