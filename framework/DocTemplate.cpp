/*
 * Builds the document, frame and view on the first call and runs every New or open through that
 * same document. The document belongs to the template; a new frame is held by a plain pointer and
 * must be deleted here if a step fails. The application learns of the frame only once the document
 * has been filled.
 */
#include "DocTemplate.h"

#include "CommandIds.h"
#include "Document.h"
#include "FrameWnd.h"
#include "MessageBox.h"
#include "Resources.h"
#include "View.h"
#include "WinApp.h"

CSingleDocTemplate::CSingleDocTemplate(
    unsigned nIDResource, DocumentFactory newDocument, FrameFactory newFrame, ViewFactory newView)
    : m_nIDResource(nIDResource), m_newDocument(std::move(newDocument)), m_newFrame(std::move(newFrame)),
      m_newView(std::move(newView))
{
}

CSingleDocTemplate::~CSingleDocTemplate() = default;

QString CSingleDocTemplate::GetDocString(DocStringIndex index) const
{
    // A string "App\nDrawing" gives "Drawing" for docName, index 1. A missing field gives an empty
    // string, which SetDefaultTitle replaces with the untitled text.
    return AfxLoadString(m_nIDResource).section(QLatin1Char('\n'), index, index);
}

void CSingleDocTemplate::SetDefaultTitle(CDocument* pDoc) const
{
    const QString name = GetDocString(docName);
    pDoc->SetTitle(name.isEmpty() ? AfxLoadString(AFX_IDS_UNTITLED) : name);
}

CFrameWnd* CSingleDocTemplate::CreateNewFrame(CDocument* pDoc)
{
    CFrameWnd* pFrame = m_newFrame();
    CCreateContext context{pDoc, m_newView};
    if (!pFrame->LoadFrame(m_nIDResource, &context)) {
        delete pFrame;
        return nullptr;
    }
    return pFrame;
}

CDocument* CSingleDocTemplate::OpenDocumentFile(const QString& strPathName, bool bMakeVisible)
{
    CWinApp* pApp = AfxGetApp();
    CDocument* pDoc = m_pOnlyDoc.get();
    CFrameWnd* pFrame = nullptr;
    // Remembered because a failure may only undo what this call made; a document from an earlier
    // call and its frame must survive.
    const bool bCreated = pDoc == nullptr;
    if (bCreated) {
        m_pOnlyDoc = m_newDocument();
        pDoc = m_pOnlyDoc.get();
        pDoc->m_pDocTemplate = this;
        pFrame = CreateNewFrame(pDoc);
        if (!pFrame) {
            m_pOnlyDoc.reset();
            AfxMessageBox(AFX_IDP_FAILED_TO_CREATE_DOC);
            return nullptr;
        }
    } else {
        pFrame = pDoc->GetFirstView() ? pDoc->GetFirstView()->GetParentFrame() : nullptr;
    }

    const auto fail = [&]() -> CDocument* {
        if (bCreated) {
            delete pFrame;
            m_pOnlyDoc.reset();
        }
        return nullptr;
    };
    if (strPathName.isEmpty()) {
        SetDefaultTitle(pDoc);
        if (!pDoc->OnNewDocument())
            return fail();
    } else {
        if (!pDoc->OnOpenDocument(strPathName))
            return fail();
        // Reached only after a successful open, so a failed one does not give the document the new
        // path.
        pDoc->SetPathName(strPathName);
    }

    // Left until nothing can fail any more, so a frame deleted by fail() never becomes the main
    // window.
    if (bCreated && pApp && !pApp->m_pMainWnd)
        pApp->m_pMainWnd = pFrame;
    if (pFrame)
        pFrame->InitialUpdateFrame(pDoc, bMakeVisible);
    return pDoc;
}
