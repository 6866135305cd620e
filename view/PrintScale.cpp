/*
 * Keeps the screen-size option in the program's settings and applies it by scaling the painter
 * before a page is drawn. The menu command and the Print dialog's check box both end in
 * SetScreenSize, and PreparePrinter reads the setting again on each call, so the two need no state
 * in common but the settings.
 */
#include "PrintScale.h"

#include "Dc.h"
#include "PageLayout.h"
#include "PrintInfo.h"
#include "Resource.h"
#include "ViewHost.h"
#include "WinApp.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QPaintDevice>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace {

const QString kSettingsSection = QStringLiteral("Settings");
const QString kScreenSizeEntry = QStringLiteral("PrintAtScreenSize");

} // namespace

const CPrintScale::MessageMap::Entry CPrintScale::kMessageMap[] = {
    MessageMap::OnCommand(ID_FILE_PRINT_SCREEN_SIZE, &CPrintScale::OnPrintScreenSize),
    MessageMap::OnUpdateCommandUI(ID_FILE_PRINT_SCREEN_SIZE, &CPrintScale::OnUpdatePrintScreenSize),
};

bool CPrintScale::OnCmdMsg(unsigned nID, CmdMsg kind, CCmdUI* pCmdUI)
{
    return MessageMap::Dispatch(kMessageMap, this, nID, kind, pCmdUI);
}

bool CPrintScale::IsScreenSize()
{
    const CWinApp* pApp = AfxGetApp();
    return pApp && pApp->GetProfileInt(kSettingsSection, kScreenSizeEntry, 0) != 0;
}

void CPrintScale::SetScreenSize(bool bOn)
{
    if (CWinApp* pApp = AfxGetApp())
        pApp->WriteProfileInt(kSettingsSection, kScreenSizeEntry, bOn ? 1 : 0);
}

// At 600 dpi the scale is 600 / 96 = 6.25. On a printable width of 4800 dots, a layout 640 wide
// keeps 6.25 and takes 4000 dots, while one 960 wide is held to 4800 / 960 = 5. Only the width
// limits it, not the height.
double CPrintScale::ScreenSizeScale(QSize layoutExtent, int nPrinterDpi, int nPrintableWidth)
{
    const double scale = static_cast<double>(nPrinterDpi) / kScreenDpi;
    // An empty page or an unknown width gives nothing to fit to; this also keeps out a division by
    // zero and a scale of zero.
    if (layoutExtent.width() <= 0 || nPrintableWidth <= 0)
        return scale;
    return std::min(scale, static_cast<double>(nPrintableWidth) / layoutExtent.width());
}

void CPrintScale::PreparePrinter(CDC* pDC) const
{
    QPainter* painter = pDC ? pDC->GetSafeHdc() : nullptr;
    if (!painter || !IsScreenSize())
        return;
    const QPaintDevice* device = painter->device();
    const double scale = ScreenSizeScale(PageExtent(m_view.Page()), device->logicalDpiX(), device->width());
    // The scale multiplies the transform the painter already has, so a second call on the same
    // painter would enlarge the page twice. One factor for both axes keeps the proportions.
    painter->scale(scale, scale);
}

bool CPrintScale::PreparePrinting(CPrintInfo* pInfo, const std::function<bool(CPrintInfo*)>& prepare)
{
    // No options are offered for a preview or a direct print; they follow the setting as it
    // stands.
    if (pInfo->m_bPreview || pInfo->m_bDirect)
        return prepare(pInfo);
    // The check box writes here and not to the settings, so a cancelled dialog changes nothing.
    // The value is shared with the handler, which can still read it after the page and its box are
    // gone.
    auto chosen = std::make_shared<bool>(IsScreenSize());
    auto* page = new QWidget;
    page->setWindowTitle(QCoreApplication::translate("CPrintScale", "Scale"));
    auto* box = new QCheckBox(QCoreApplication::translate("CPrintScale",
                                  "Print at &screen size (one image pixel per 1/96 inch, "
                                  "made smaller to fit the paper's width)"),
        page);
    box->setObjectName(QStringLiteral("printAtScreenSize"));
    box->setChecked(*chosen);
    QObject::connect(box, &QCheckBox::toggled, [chosen](bool on) { *chosen = on; });
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(box);
    layout->addStretch();
    pInfo->m_optionTabs = {page};
    // The page has no parent yet, and the dialog may delete it during prepare. The guard turns
    // null in that case, which prevents a second delete below.
    const QPointer<QWidget> guard(page);
    const bool bGoOn = prepare(pInfo);
    pInfo->m_optionTabs.clear();
    // A dialog took the page over and it ended with the dialog; without a dialog it is ours.
    if (guard && !guard->parent())
        delete guard.data();
    if (bGoOn)
        SetScreenSize(*chosen);
    return bGoOn;
}

void CPrintScale::OnPrintScreenSize() { SetScreenSize(!IsScreenSize()); }

void CPrintScale::OnUpdatePrintScreenSize(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(true);
    pCmdUI->SetCheck(IsScreenSize() ? 1 : 0);
}
