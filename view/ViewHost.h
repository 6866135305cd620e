#pragma once
// What the view's helpers (zoom, paging and Go To, Find, reload, hover, printing at screen
// size) need of the view, and nothing more: the window the page is shown in, the page state of
// the file shown, and the steps that only the view takes. The view is the one host; a helper
// knows it only through this.

#include "File.h"
#include "PageReader.h"
#include "ScrollView.h"

#include <QString>

#include <cstdint>
#include <span>

class CViewZoom;

class CViewHost {
public:
    /// The scrolling window that shows the page: its frame (the status bar), repaints, the
    /// scroll position, and the object that news from a pass is delivered to on the window's
    /// thread.
    virtual CScrollView& Window() = 0;
    /// The page state of the file shown.
    virtual CPageReader& Page() = 0;
    /// How large the page is shown.
    virtual CViewZoom& Zoom() = 0;
    /// Shows page nPage as paging back to it would; false, with nothing changed, when the start
    /// of the page is not known.
    virtual bool GoToPage(int32_t nPage) = 0;
    /// Shows a page made of the records at these places (CPageReader::ReadRecordsAt), as a page
    /// read is shown; false when it holds no sample.
    virtual bool ShowRecords(std::span<const CRecordPlace> places) = 0;
    /// The open steps of Open, the command line and the recent-file list.
    virtual bool OpenFile(const QString& strPathName, CFileException* pError = nullptr) = 0;
    /// The file opened as the Open command opens the file chosen in its dialog: the open
    /// steps, then the recent-file list, or the message that it cannot be opened. False then.
    virtual bool OpenChosenFile(const QString& strPathName) = 0;
    /// The open steps for a file read again. Damage met is told in a message box when the
    /// user asked for the reading (F5), else only in the status bar and the location pane: a
    /// file still being written is no reason for a box. A damage box still open from before
    /// goes away when the file now reads soundly.
    virtual bool ReadFileAgain(const QString& strPathName, bool bUserAsked) = 0;

    /// Puts a text that names a sample of page nPage (its details, or where it was found) in
    /// the status bar; it goes again when another page or file is shown, unless something
    /// else has been said since.
    virtual void SayAboutSample(const QString& strText, int32_t nPage) = 0;
    /// A sample of the page shown has been marked (found or gone to), the slot of the page.
    virtual void OnSampleMarked(int nSlot) = 0;
    /// What the location pane adds about the marks of the file shown (" · 2 dropped, ..."),
    /// empty without marks.
    virtual QString MarksCountText() const = 0;

protected:
    ~CViewHost() = default;
};
