#pragma once
// Printing at screen size: an option, kept in the settings, to print the page as large as it
// looks on the screen (one image pixel per 1/96 inch, scaled down to the width of the
// printable area when it is wider) instead of one printer dot per image pixel, which stays the
// default. Print, print direct and Print Preview all follow it. It is chosen with
// File > Print at Screen Size or among the Print dialog's options.

#include "CmdTarget.h"

#include <QSize>

#include <functional>

class CViewHost;
class CDC;
class QWidget;
struct CPrintInfo;

class CPrintScale : public CCmdTarget {
    // Its message map (CmdTarget.h): the commands it handles.
    using MessageMap = CMessageMap<CPrintScale>;
    static const MessageMap::Entry kMessageMap[];

public:
    explicit CPrintScale(CViewHost& view) : m_view(view) { }

    /// The option as the settings keep it; off unless chosen.
    static bool IsScreenSize();
    static void SetScreenSize(bool bOn);

    /// Printer dots per layout unit for a page of this extent, at screen size, on a printer of
    /// this resolution whose printable area is this wide (in dots).
    static double ScreenSizeScale(QSize layoutExtent, int nPrinterDpi, int nPrintableWidth);

    /// Before the page is drawn on a printer or a preview: scales the drawing when the option
    /// is on.
    void PreparePrinter(CDC* pDC) const;
    /// Prepares a job or preview with prepare (the view's DoPreparePrinting), offering the
    /// option among the Print dialog's options; what the dialog leaves it at is kept when the
    /// dialog is accepted.
    bool PreparePrinting(CPrintInfo* pInfo, const std::function<bool(CPrintInfo*)>& prepare);

    void OnPrintScreenSize();
    void OnUpdatePrintScreenSize(CCmdUI* pCmdUI);

    bool OnCmdMsg(unsigned nID, CmdMsg kind, CCmdUI* pCmdUI) override;

    /// Layout units per inch on the screen.
    static constexpr int kScreenDpi = 96;

private:
    CViewHost& m_view;
};
