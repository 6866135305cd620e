#pragma once
// What a print job or a print preview is doing, handed to the view's printing overrides.

class QPrinter;

struct CPrintInfo {
    /// The pages a job may hold: from 1, with no known last page. The view sets no page count,
    /// so a job ends after page 1.
    static constexpr unsigned kMinPage = 1;
    static constexpr unsigned kMaxPage = 0xFFFF;

    bool m_bPreview = false; ///< a print preview, not a job
    bool m_bDirect = false; ///< print direct: no Print dialog
    unsigned m_nCurPage = kMinPage; ///< the page being drawn
    QPrinter* m_pPrinter = nullptr; ///< the printer that DoPreparePrinting found
};
