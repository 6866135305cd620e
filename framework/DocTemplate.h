#pragma once
// The single-document template: it makes the one document, the main frame and the view
// together, and reuses the same document for every later New and open.

#include "CmdTarget.h"

#include <QString>

#include <functional>
#include <memory>

class CDocument;
class CFrameWnd;
class CView;

class CSingleDocTemplate : public CCmdTarget {
public:
    /// The fields of the template's string (the string with the template's resource ID),
    /// separated by line breaks.
    enum DocStringIndex {
        windowTitle,
        docName,
        fileNewName,
        filterName,
        filterExt,
        regFileTypeId,
        regFileTypeName
    };

    using DocumentFactory = std::function<std::unique_ptr<CDocument>()>;
    using FrameFactory = std::function<CFrameWnd*()>;
    using ViewFactory = std::function<CView*()>;

    CSingleDocTemplate(
        unsigned nIDResource, DocumentFactory newDocument, FrameFactory newFrame, ViewFactory newView);
    ~CSingleDocTemplate() override;

    /// A template whose document, frame and view are of these classes.
    template <class TDocument, class TFrame, class TView>
    static std::unique_ptr<CSingleDocTemplate> Create(unsigned nIDResource)
    {
        return std::make_unique<CSingleDocTemplate>(
            nIDResource, [] { return std::make_unique<TDocument>(); }, [] { return new TFrame; },
            [] { return new TView; });
    }

    /// New (an empty path) or open through the template. The first call makes the document,
    /// the frame and the view; later calls reuse them. Null when it fails: the failure has
    /// been reported, a frame made by this call is gone and an existing document is unchanged.
    CDocument* OpenDocumentFile(const QString& strPathName, bool bMakeVisible = true);

    CDocument* GetDocument() const { return m_pOnlyDoc.get(); }
    QString GetDocString(DocStringIndex index) const;

    const unsigned m_nIDResource;

private:
    CFrameWnd* CreateNewFrame(CDocument* pDoc);
    void SetDefaultTitle(CDocument* pDoc) const;

    DocumentFactory m_newDocument;
    FrameFactory m_newFrame;
    ViewFactory m_newView;
    std::unique_ptr<CDocument> m_pOnlyDoc;
};
