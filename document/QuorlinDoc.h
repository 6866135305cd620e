#pragma once
// Quorlin's document. It holds no data: the view holds everything read from a TCS file. It
// carries the title that the caption shows, and it is where New, Save and Save As end up.

#include "Document.h"

#include <QString>

#include <functional>
#include <optional>

class CQuorlinDoc : public CDocument {
public:
    /// Reads nothing and writes nothing.
    void Serialize(CArchive& ar) override;

    /// Save never rewrites a file that holds data (a TCS file opened from the recent-file list
    /// or the command line): for such a file it asks for a new name, as Save As does.
    bool DoFileSave() override;
    /// Refuses to replace a file that holds data, or anything that is not a regular file,
    /// with the empty document; says so, and leaves the file and the document as they were.
    bool OnSaveDocument(const QString& strPathName) override;

    /// True when the path names something that saving would destroy: a regular file that is
    /// not empty, or something other than a regular file. The reason goes to *pReason.
    static bool FileHoldsData(const QString& strPathName, QString* pReason = nullptr);

    /// The view's save of the TCS file it shows, as shown (its changes applied): whether it was
    /// written; none while no file is shown, when the empty document is saved as before.
    std::function<std::optional<bool>(const QString& strPathName)> m_saveShownFile;
};
