#include "StatusBar.h"

#include "CmdTarget.h"
#include "CommandIds.h"
#include "ElidedLabel.h"
#include "FrameWnd.h"
#include "Resources.h"

#include <QLabel>

namespace {

/// The update of an indicator pane: enabled shows its text, disabled leaves it blank.
class CStatusCmdUI : public CCmdUI {
public:
    CStatusCmdUI(CStatusBar* pBar, int nIndex, const QString& strText)
        : m_pBar(pBar), m_nIndex(nIndex), m_strText(strText)
    {
    }
    void Enable(bool bOn) override
    {
        CCmdUI::Enable(bOn);
        m_pBar->SetPaneText(m_nIndex, bOn ? m_strText : QString());
    }
    void SetCheck(int) override { }

private:
    CStatusBar* m_pBar;
    int m_nIndex;
    QString m_strText;
};

/// The update of a text pane: the text set, while enabled.
class CTextPaneCmdUI : public CCmdUI {
public:
    CTextPaneCmdUI(CStatusBar* pBar, int nIndex) : m_pBar(pBar), m_nIndex(nIndex) { }
    void Enable(bool bOn) override
    {
        CCmdUI::Enable(bOn);
        m_bOn = bOn;
        // The object is new in each update pass and m_strText starts empty, so a handler that
        // enables the pane without calling SetText leaves it blank.
        m_pBar->SetPaneText(m_nIndex, bOn ? m_strText : QString());
    }
    void SetCheck(int) override { }
    void SetText(const QString& strText) override
    {
        // Kept even while the pane is off, so the order of calls does not matter: Enable(false),
        // SetText("12"), Enable(true) ends with 12 shown.
        m_strText = strText;
        if (m_bOn)
            m_pBar->SetPaneText(m_nIndex, strText);
    }

private:
    CStatusBar* m_pBar;
    int m_nIndex;
    QString m_strText;
    bool m_bOn = true;
};

} // namespace

bool CStatusBar::Create(CFrameWnd* pParentWnd, unsigned dwStyle, unsigned nID)
{
    if (!pParentWnd)
        return false;
    setObjectName(QStringLiteral("StatusBar%1").arg(nID));
    pParentWnd->setStatusBar(this);
    // Done once the frame is the parent: a widget shown without one comes up as a window of its
    // own.
    setVisible(dwStyle & WS_VISIBLE);
    pParentWnd->AddControlBar(nID, this);
    return true;
}

bool CStatusBar::SetIndicators(const unsigned* lpIDArray, int nIDCount)
{
    for (int k = 0; k < nIDCount; ++k) {
        const unsigned nID = lpIDArray[k];
        if (nID == ID_SEPARATOR) {
            // A message wider than the pane (hover details on a narrow window or a large scale
            // factor) ends in "…", and the whole of it is the pane's tooltip.
            auto* label = new CElidedLabel(this);
            label->setTextFormat(Qt::PlainText);
            label->SetText(AfxLoadString(AFX_IDS_IDLEMESSAGE));
            // The message pane takes the room there is and asks for none: a long message is
            // cut at the window's edge rather than widening the window (and holding it wide).
            label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
            label->setMinimumWidth(0);
            addWidget(label, 1);
            m_panes.push_back({nID, {}, label});
            continue;
        }
        auto* label = new QLabel(this);
        label->setTextFormat(Qt::PlainText);
        const QString text = AfxLoadString(nID);
        if (text.isEmpty())
            return false;
        label->setAlignment(Qt::AlignCenter);
        label->setFixedWidth(
            label->fontMetrics().horizontalAdvance(text) + 2 * label->fontMetrics().averageCharWidth());
        addPermanentWidget(label);
        m_panes.push_back({nID, text, label});
    }
    return true;
}

int CStatusBar::AddTextPane(unsigned nID)
{
    auto* label = new QLabel(this);
    label->setTextFormat(Qt::PlainText);
    // Left of the indicators: after the message pane, before the first permanent pane.
    insertPermanentWidget(1, label);
    // With the message pane, A and B at 0, 1 and 2, the new pane gets index 3 though it sits
    // second on screen; a further text pane goes to its left with index 4.
    m_panes.push_back({nID, {}, label, true});
    return GetCount() - 1;
}

unsigned CStatusBar::GetItemID(int nIndex) const
{
    // An index out of range gives the same answer as the message pane.
    return nIndex >= 0 && nIndex < GetCount() ? m_panes[static_cast<size_t>(nIndex)].nID : ID_SEPARATOR;
}

QString CStatusBar::GetPaneText(int nIndex) const
{
    return nIndex >= 0 && nIndex < GetCount() ? m_panes[static_cast<size_t>(nIndex)].pLabel->text()
                                              : QString();
}

void CStatusBar::SetPaneText(int nIndex, const QString& strText)
{
    if (nIndex < 0 || nIndex >= GetCount())
        return;
    QLabel* label = m_panes[static_cast<size_t>(nIndex)].pLabel;
    if (auto* elided = dynamic_cast<CElidedLabel*>(label))
        elided->SetText(strText);
    else
        label->setText(strText);
}

void CStatusBar::OnUpdateCmdUI(CFrameWnd* pTarget)
{
    for (int k = 0; k < GetCount(); ++k) {
        const Pane& pane = m_panes[static_cast<size_t>(k)];
        if (pane.nID == ID_SEPARATOR)
            continue;
        if (pane.bText) {
            CTextPaneCmdUI state(this, k);
            state.m_nID = pane.nID;
            state.m_pFrame = pTarget;
            state.DoUpdate(pTarget);
            continue;
        }
        CStatusCmdUI state(this, k, pane.strText);
        state.m_nID = pane.nID;
        state.m_pFrame = pTarget;
        state.DoUpdate(pTarget);
    }
}
