// The framework's own texts: default document name, failure messages, file filters and the
// print preview's buttons, in the user's language.
#include "CommandIds.h"
#include "Resources.h"

#include <QCoreApplication>

// The translation is looked up at each call, so a text follows the translators installed at that
// moment. The literals stand directly inside the translate calls because Qt's extraction tool
// collects them from there; changing a text or its context detaches it from existing translations.
QString AfxFrameworkString(unsigned nID)
{
    switch (nID) {
    case AFX_IDS_UNTITLED:
        return QCoreApplication::translate("FrameworkStrings", "Untitled");
    case AFX_IDP_FAILED_TO_CREATE_DOC:
        return QCoreApplication::translate("FrameworkStrings", "Failed to create empty document.");
    case AFX_IDS_SAVEFILE:
        return QCoreApplication::translate("FrameworkStrings", "Save As");
    case AFX_IDS_ALLFILTER:
        // "*" and not "*.*": on this system a file name need not have an extension.
        return QCoreApplication::translate("FrameworkStrings", "All Files (*)");
    case AFX_IDP_UNREG_DONE:
        return QCoreApplication::translate("FrameworkStrings",
            "System registry entries have been removed and the INI file (if any) was deleted.");
    // The caller fills %1 through arg(), as AfxReportCurrentException does for
    // AFX_IDP_INTERNAL_FAILURE, so a translation must keep the marker.
    case AFX_IDP_UNREG_FAILURE:
        return QCoreApplication::translate("FrameworkStrings", "The settings could not be removed:\n%1");
    case AFX_IDP_FAILED_MEMORY_ALLOC:
        return QCoreApplication::translate("FrameworkStrings", "Out of memory.");
    case AFX_IDP_INTERNAL_FAILURE:
        return QCoreApplication::translate("FrameworkStrings", "An unexpected error occurred:\n%1");
    case AFX_IDP_FAILED_TO_SAVE_DOC:
        return QCoreApplication::translate("FrameworkStrings", "Failed to save document.\n%1");
    // Mentions the label "Print...", so a change to that label has to be carried over here.
    case AFX_IDP_NO_PRINTER:
        return QCoreApplication::translate(
            "FrameworkStrings", "No printer is installed. Choose Print... to print to a PDF file.");
    case AFX_IDP_PRINTER_NOT_FOUND:
        return QCoreApplication::translate("FrameworkStrings", "The printer \"%1\" is not installed.");
    case AFX_IDP_FAILED_TO_START_PRINT:
        return QCoreApplication::translate("FrameworkStrings", "The print job could not be started.");
    // In a button label "&" marks the Alt key letter. The four preview labels use P, O, T and C,
    // which must stay distinct within each language.
    case AFX_IDS_PREVIEW_PRINT:
        return QCoreApplication::translate("FrameworkStrings", "&Print...");
    case AFX_IDS_ONEPAGE:
        return QCoreApplication::translate("FrameworkStrings", "&One Page");
    case AFX_IDS_TWOPAGE:
        return QCoreApplication::translate("FrameworkStrings", "&Two Page");
    case AFX_IDS_PREVIEW_CLOSE:
        return QCoreApplication::translate("FrameworkStrings", "&Close");
    // An ID not listed gives an empty string, not an error.
    default:
        return {};
    }
}
