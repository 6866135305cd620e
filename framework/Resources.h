#pragma once
// The program's resources as data: string table, menus, accelerator tables, toolbars and icons,
// each under its numeric ID. The application hands its table to CWinApp; the frame, the bars
// and the message boxes take what they need from it by ID. Texts are held in English and given
// out in the user's language.

#include <QIcon>
#include <QKeyCombination>
#include <QSize>
#include <QString>

#include <map>
#include <vector>

struct CMenuItemResource {
    QString strText; ///< "&Open...\tCtrl+O"; empty for a separator
    unsigned nID = 0;
    bool bGrayed = false;
};

struct CPopupResource {
    QString strText;
    std::vector<CMenuItemResource> items;
};

struct CAcceleratorResource {
    QKeyCombination keys;
    unsigned nID = 0;
};

struct CToolBarResource {
    QSize imageSize;
    std::vector<unsigned> items; ///< command IDs left to right, ID_SEPARATOR for a separator
    QString strBitmap; ///< the button images side by side, in button order
};

class CResourceTable {
public:
    std::map<unsigned, QString> strings;
    std::map<unsigned, std::vector<CPopupResource>> menus;
    std::map<unsigned, std::vector<CAcceleratorResource>> accelerators;
    std::map<unsigned, CToolBarResource> toolbars;
    std::map<unsigned, std::vector<QString>> icons; ///< image files of each icon, one per size
    /// The translation context of the table's texts: where they are made, each is marked with
    /// QT_TRANSLATE_NOOP in this context. Null: the texts are shown as they are.
    const char* pszContext = nullptr;

    /// The string with this ID in the user's language; the framework's own strings are found
    /// too. Empty when missing.
    QString LoadString(unsigned nID) const;
    /// A text of the table (a string, a menu's or an item's text) in the user's language; a
    /// text without a translation as it is.
    QString Translated(const QString& strText) const;
    /// The icon with all its sizes; a null icon when missing.
    QIcon LoadIcon(unsigned nID) const;
};

/// The framework's own string with this ID; empty when it has none.
QString AfxFrameworkString(unsigned nID);

/// A string of the running application's table (or the framework's). Empty when missing.
QString AfxLoadString(unsigned nID);

/// The prompt and the short name of a command: its string is "prompt\nshort name".
QString AfxCommandPrompt(unsigned nID);
QString AfxCommandShortName(unsigned nID);
