#pragma once
// The viewer's one view: a scrolling window that holds the page state of the open TCS file
// (as a CPageReader), opens files and turns the page keys into page reads.

#include "platform/View.h"
#include "view/PageReader.h"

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

    bool OnCmdMsg(unsigned nID, CmdMsg kind, CCmdUI* pCmdUI) override;

    /// The Open dialog's one file type.
    static const char kTcsFilter[];

protected:
    /// Page Down reads the next page and Page Up goes back one, while a file is open; every key
    /// then goes on to the default handling. With no file open, keys do nothing at all.
    void OnKeyDown(unsigned nChar, unsigned nRepCnt, unsigned nFlags) override;
};
