// The framework's own texts: default document name, failure messages and file filters.
#include "platform/CommandIds.h"
#include "platform/Resources.h"

QString AfxFrameworkString(unsigned nID)
{
    switch (nID) {
    case AFX_IDS_UNTITLED:
        return QStringLiteral("Untitled");
    case AFX_IDP_FAILED_TO_CREATE_DOC:
        return QStringLiteral("Failed to create empty document.");
    case AFX_IDS_SAVEFILE:
        return QStringLiteral("Save As");
    case AFX_IDS_ALLFILTER:
        // "*" and not "*.*": on this system a file name need not have an extension.
        return QStringLiteral("All Files (*)");
    case AFX_IDP_UNREG_DONE:
        return QStringLiteral(
            "System registry entries have been removed and the INI file (if any) was deleted.");
    case AFX_IDP_UNREG_FAILURE:
        return QStringLiteral("The settings could not be removed:\n%1");
    case AFX_IDP_FAILED_MEMORY_ALLOC:
        return QStringLiteral("Out of memory.");
    case AFX_IDP_INTERNAL_FAILURE:
        return QStringLiteral("An unexpected error occurred:\n%1");
    case AFX_IDP_FAILED_TO_SAVE_DOC:
        return QStringLiteral("Failed to save document.\n%1");
    default:
        return {};
    }
}
