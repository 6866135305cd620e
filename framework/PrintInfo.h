#pragma once
// What a print job or a print preview is doing, handed to the view's printing overrides.

#include <QList>

class QPrinter;
class QWidget;

struct CPrintInfo {
    /// The pages a job may hold: from 1, with no known last page. The view sets no page count,
    /// so a job ends after page 1.
    static constexpr unsigned kMinPage = 1;
    static constexpr unsigned kMaxPage = 0xFFFF;

    bool m_bPreview = false; ///< a print preview, not a job
    bool m_bDirect = false; ///< print direct: no Print dialog
    unsigned m_nCurPage = kMinPage; ///< the page being drawn
    QPrinter* m_pPrinter = nullptr; ///< the printer that DoPreparePrinting found
    /// Pages of the view's own options, shown among the Print dialog's options. The dialog
    /// takes them over and they end with it.
    QList<QWidget*> m_optionTabs;
};
