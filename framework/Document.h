#pragma once
// The document of the document/view design: its title and path name, the framework's New,
// open, Save and Save As steps, and the one view that shows it.

#include "CmdTarget.h"

#include <QString>

class CView;
class CSingleDocTemplate;

/// What Serialize is asked to do. The program's documents hold no data, so the archive
/// carries only its direction.
class CArchive {
public:
    enum Mode { load, store };
    explicit CArchive(Mode nMode) : m_nMode(nMode) { }
    bool IsStoring() const { return m_nMode == store; }
    bool IsLoading() const { return m_nMode == load; }

private:
    Mode m_nMode;
};

class CDocument : public CCmdTarget {
    // Its message map (CmdTarget.h): the commands it handles.
    using MessageMap = CMessageMap<CDocument>;
    static const MessageMap::Entry kMessageMap[];

public:
    CDocument() = default;
    ~CDocument() override;
    CDocument(const CDocument&) = delete;
    CDocument& operator=(const CDocument&) = delete;

    const QString& GetTitle() const { return m_strTitle; }
    /// Sets the title and shows it in the caption of the view's frame.
    virtual void SetTitle(const QString& strTitle);
    const QString& GetPathName() const { return m_strPathName; }
    /// Takes the file's absolute path and its name as the title; adds it to the recent files.
    virtual void SetPathName(const QString& strPathName, bool bAddToMRU = true);

    bool IsModified() const { return m_bModified; }
    void SetModifiedFlag(bool bModified = true) { m_bModified = bModified; }

    /// New: clears the path name and the modified flag. Always succeeds.
    virtual bool OnNewDocument();
    /// Opens the file for reading and loads it through Serialize. A file that cannot be
    /// opened is reported (its name and the cause) and the document stays as it was.
    virtual bool OnOpenDocument(const QString& strPathName);
    /// Writes the document through Serialize into the file, which is created or emptied.
    virtual bool OnSaveDocument(const QString& strPathName);
    virtual void DeleteContents() { }
    virtual void Serialize(CArchive& ar);

    /// Saves under strPathName, or asks for a name first when it is empty (Save As). With
    /// bReplace the document takes the new name as its path and title.
    virtual bool DoSave(const QString& strPathName, bool bReplace = true);
    /// Save: under the document's path, or as Save As when it has none or its file is
    /// read-only or cannot be inspected.
    virtual bool DoFileSave();

    void OnFileSave();
    void OnFileSaveAs();

    CView* GetFirstView() const { return m_pView; }
    void AddView(CView* pView);
    void RemoveView(CView* pView);

    bool OnCmdMsg(unsigned nID, CmdMsg kind, CCmdUI* pCmdUI) override;

    CSingleDocTemplate* m_pDocTemplate = nullptr;

protected:
    /// The name that Save As suggests: the path name, or the title cut before its first ':',
    /// '/' or '\'.
    QString SuggestedSaveName() const;

    QString m_strTitle;
    QString m_strPathName;
    bool m_bModified = false;

private:
    CView* m_pView = nullptr;
};
