#pragma once
// The viewer's one view: a scrolling window that holds the page state of the open TCS file
// (as a CPageReader), opens files, turns the page keys into page reads, and draws the page on
// the screen, the printer and the print preview.

#include "platform/ScrollView.h"
#include "view/PageReader.h"

#include <cstddef>

class CQuorlinDoc;

class CQuorlinView : public CScrollView, public CPageReader {
public:
    CQuorlinView();

    CQuorlinDoc* GetDocument() const;

    /// The open steps, shared by the Open command, the command line and the recent-file list:
    /// close the file held, open this one, read its header and first page, take its title as
    /// the document's title, and repaint. False when the file cannot be opened for reading,
    /// with the cause in *pError; the file held before is closed all the same, and its page
    /// stays.
    bool OpenFile(const QString& strPathName, CFileException* pError = nullptr);

    /// The Open command: the TCS file dialog, then the open steps. Cancel changes nothing.
    void OnFileOpen();

    /// The base's update, then the first scroll extent: 100 by 100 until a page is drawn.
    void OnInitialUpdate() override;

    bool OnCmdMsg(unsigned nID, CmdMsg kind, CCmdUI* pCmdUI) override;

    /// The Open dialog's one file type.
    static const char kTcsFilter[];
    /// The scroll extent from the initial update until the first page is drawn.
    static constexpr int kInitialExtent = 100;

protected:
    /// The drawing pass over the page held. When it draws the page to its end, the document
    /// takes the page title and the view scrolls over the drawn extent; with no document or
    /// no samples nothing is drawn and neither changes.
    void OnDraw(CDC* pDC) override;

    /// Page Down reads the next page and Page Up goes back one, while a file is open; every key
    /// then goes on to the default handling. With no file open, keys do nothing at all.
    void OnKeyDown(unsigned nChar, unsigned nRepCnt, unsigned nFlags) override;

private:
    /// Tells the user about the problems that reading has met since the last report: the first
    /// problem of a file in a message box, later ones in the status bar.
    void ReportDamage();

    size_t m_nProblemsReported = 0; // of m_problems, for the file open
};
