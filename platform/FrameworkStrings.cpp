// The framework's own texts: default document name, failure messages, file filters and the
// print preview's buttons.
#include "platform/CommandIds.h"
#include "platform/Resources.h"

// Looks up one of the framework's texts by its ID. Each case returns a constant text, and none of
// them is empty, so the null QString returned for an ID without a case can be told apart with
// isEmpty.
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
        // %1 is a place for QString::arg to fill with the details; left unfilled, it would be
        // shown as it stands.
        return QStringLiteral("The settings could not be removed:\n%1");
    case AFX_IDP_FAILED_MEMORY_ALLOC:
        return QStringLiteral("Out of memory.");
    case AFX_IDP_INTERNAL_FAILURE:
        return QStringLiteral("An unexpected error occurred:\n%1");
    case AFX_IDP_FAILED_TO_SAVE_DOC:
        return QStringLiteral("Failed to save document.\n%1");
    case AFX_IDP_NO_PRINTER:
        return QStringLiteral("No printer is installed. Choose Print... to print to a PDF file.");
    case AFX_IDP_PRINTER_NOT_FOUND:
        return QStringLiteral("The printer \"%1\" is not installed.");
    case AFX_IDP_FAILED_TO_START_PRINT:
        return QStringLiteral("The print job could not be started.");
    case AFX_IDS_PREVIEW_PRINT:
        // The & makes the next letter the button's Alt shortcut. The four preview texts use P, O,
        // T and C; a new one needs a letter of its own, or the shortcut becomes ambiguous.
        return QStringLiteral("&Print...");
    case AFX_IDS_ONEPAGE:
        return QStringLiteral("&One Page");
    case AFX_IDS_TWOPAGE:
        return QStringLiteral("&Two Page");
    case AFX_IDS_PREVIEW_CLOSE:
        return QStringLiteral("&Close");
    default:
        return {};
    }
}
