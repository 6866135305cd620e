/*
 * Builds a toolbar in two steps: CreateEx ties the bar to its frame, then LoadToolBar fills it
 * with the frame's command actions, failing if CreateEx has not set m_pFrame. An icon set here
 * belongs to the action, so it also reaches other widgets that show the same action. EnableDocking
 * opens the sides that CreateEx leaves closed.
 */
#include "ToolBar.h"

#include "CommandIds.h"
#include "FrameWnd.h"
#include "Resources.h"
#include "WinApp.h"

#include <QAction>
#include <QPixmap>
#include <QToolButton>

namespace {

// A button is its image with this much room around it, in each direction.
constexpr int kButtonMargin = 7;

} // namespace

bool CToolBar::CreateEx(CFrameWnd* pParentWnd, unsigned dwCtrlStyle, unsigned dwStyle, unsigned nID)
{
    if (!pParentWnd)
        return false;
    m_pFrame = pParentWnd;
    m_dwStyle = dwStyle;
    setParent(pParentWnd);
    setObjectName(QStringLiteral("ToolBar%1").arg(nID));
    setMovable(dwStyle & CBRS_GRIPPER);
    setFloatable(true);
    setAllowedAreas(Qt::NoToolBarArea);
    Q_UNUSED(dwCtrlStyle); // Qt's toolbar buttons are flat already.
    pParentWnd->AddControlBar(nID, this);
    return true;
}

bool CToolBar::LoadToolBar(unsigned nIDResource)
{
    const CWinApp* pApp = AfxGetApp();
    if (!pApp || !m_pFrame)
        return false;
    const auto found = pApp->m_resources.toolbars.find(nIDResource);
    if (found == pApp->m_resources.toolbars.end())
        return false;
    const CToolBarResource& resource = found->second;
    const QPixmap bitmap(resource.strBitmap);
    const QSize image = resource.imageSize;
    const auto buttons = std::count_if(
        resource.items.begin(), resource.items.end(), [](unsigned nID) { return nID != ID_SEPARATOR; });
    // The checks come before the first change, so a failed load leaves the bar as it was. Ten
    // buttons of 16 by 15 need a bitmap at least 160 wide and 15 high; separators take no image.
    if (bitmap.isNull() || image.isEmpty() || bitmap.width() < buttons * image.width() ||
        bitmap.height() < image.height())
        return false;

    setIconSize(image);
    // Counts images, not items: in A, separator, B, the picture of B starts at x = 16 when images
    // are 16 wide.
    int index = 0;
    for (unsigned nID : resource.items) {
        if (nID == ID_SEPARATOR) {
            addSeparator();
            continue;
        }
        QAction* action = m_pFrame->GetCommandAction(nID);
        action->setIcon(QIcon(bitmap.copy(index * image.width(), 0, image.width(), image.height())));
        ++index;
        addAction(action);
        // The button exists only after addAction. An image of 16 by 15 gives a button of 23 by 22.
        if (QWidget* button = widgetForAction(action))
            button->setFixedSize(image + QSize(kButtonMargin, kButtonMargin));
    }
    return true;
}

Qt::ToolBarAreas CToolBar::DockAreas(unsigned dwStyle)
{
    Qt::ToolBarAreas areas;
    if (dwStyle & CBRS_ALIGN_TOP)
        areas |= Qt::TopToolBarArea;
    if (dwStyle & CBRS_ALIGN_BOTTOM)
        areas |= Qt::BottomToolBarArea;
    if (dwStyle & CBRS_ALIGN_LEFT)
        areas |= Qt::LeftToolBarArea;
    if (dwStyle & CBRS_ALIGN_RIGHT)
        areas |= Qt::RightToolBarArea;
    return areas;
}

void CToolBar::EnableDocking(unsigned dwDockStyle) { setAllowedAreas(DockAreas(dwDockStyle)); }
