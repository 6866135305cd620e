/*
 * Builds the one table that describes the program's user interface as data: strings, menus, keys,
 * toolbar and icons. The command IDs tie the parts together, so one ID can have a menu item,
 * several keys, a toolbar button and a prompt, while IDR_MAINFRAME names the main frame's entry in
 * every part. Texts are stored in English and only marked for translation here. The table is built
 * on the first request, and each later request gets the same constant object.
 */
#include "QuorlinResources.h"

#include "CommandIds.h"
#include "Resource.h"

namespace {

// Held in English; CResourceTable gives them out in the user's language.
QString Text(const char* source) { return QString::fromUtf8(source); }

// Fills an empty table part by part. The parts do not read one another, so their order is free but
// for one case: the recent-file prompts are added to table.strings after its big assignment,
// because that assignment replaces the whole content and would wipe out entries made earlier.
CResourceTable MakeResources()
{
    CResourceTable table;
    // Qt finds a translation by its context and source text together. This name therefore has to
    // equal the first argument of every QT_TRANSLATE_NOOP below. The macro only marks the text for
    // the translation tools and yields the plain English literal, so a context that differs would
    // show up as text left in English, not as an error.
    table.pszContext = "QuorlinResources";

    // The template string for IDR_MAINFRAME and the title are plain QStringLiteral values, outside
    // translation. Line breaks split the template string into seven fields known by their
    // position, so its six line breaks all have to stay. In a command's text the line break
    // matters too, also in a translation: the shortcuts list shows what stands before it, so
    // "Create a new document\nNew" gives "Create a new document" there. A new command needs its
    // entry here as well as in the menu or key table.
    table.strings = {
        {IDP_OLE_INIT_FAILED,
            Text(QT_TRANSLATE_NOOP("QuorlinResources",
                "OLE initialization failed.  Make sure that the OLE libraries are the correct version."))},
        {IDR_MAINFRAME, QStringLiteral("Quorlin\n\nQuorlin\n\n\nQuorlin.Document\nQuorlin.Document")},
        {AFX_IDS_APP_TITLE, QStringLiteral("Quorlin")},
        {AFX_IDS_IDLEMESSAGE, Text(QT_TRANSLATE_NOOP("QuorlinResources", "Ready"))},
        {ID_INDICATOR_CAPS, Text(QT_TRANSLATE_NOOP("QuorlinResources", "CAP"))},
        {ID_INDICATOR_NUM, Text(QT_TRANSLATE_NOOP("QuorlinResources", "NUM"))},
        {ID_INDICATOR_SCRL, Text(QT_TRANSLATE_NOOP("QuorlinResources", "SCRL"))},
        // Each command's prompt, a line break, and its short name (the tooltip).
        {ID_FILE_NEW, Text(QT_TRANSLATE_NOOP("QuorlinResources", "Create a new document\nNew"))},
        {ID_FILE_OPEN, Text(QT_TRANSLATE_NOOP("QuorlinResources", "Open an existing document\nOpen"))},
        {ID_FILE_SAVE, Text(QT_TRANSLATE_NOOP("QuorlinResources", "Save the active document\nSave"))},
        {ID_FILE_SAVE_AS,
            Text(QT_TRANSLATE_NOOP("QuorlinResources", "Save the active document with a new name\nSave As"))},
        {ID_FILE_PRINT_SETUP,
            Text(QT_TRANSLATE_NOOP(
                "QuorlinResources", "Change the printer and printing options\nPrint Setup"))},
        {ID_FILE_PRINT, Text(QT_TRANSLATE_NOOP("QuorlinResources", "Print the active document\nPrint"))},
        {ID_FILE_PRINT_PREVIEW,
            Text(QT_TRANSLATE_NOOP("QuorlinResources", "Display full pages\nPrint Preview"))},
        {ID_EDIT_COPY,
            Text(QT_TRANSLATE_NOOP(
                "QuorlinResources", "Copy the selection and put it on the Clipboard\nCopy"))},
        {ID_EDIT_CUT,
            Text(
                QT_TRANSLATE_NOOP("QuorlinResources", "Cut the selection and put it on the Clipboard\nCut"))},
        {ID_EDIT_PASTE, Text(QT_TRANSLATE_NOOP("QuorlinResources", "Insert Clipboard contents\nPaste"))},
        {ID_EDIT_UNDO, Text(QT_TRANSLATE_NOOP("QuorlinResources", "Undo the last action\nUndo"))},
        {ID_APP_ABOUT,
            Text(QT_TRANSLATE_NOOP(
                "QuorlinResources", "Display program information, version number and copyright\nAbout"))},
        {ID_APP_EXIT,
            Text(QT_TRANSLATE_NOOP(
                "QuorlinResources", "Quit the application; prompts to save documents\nExit"))},
        {ID_VIEW_TOOLBAR,
            Text(QT_TRANSLATE_NOOP("QuorlinResources", "Show or hide the toolbar\nToggle ToolBar"))},
        {ID_VIEW_STATUS_BAR,
            Text(QT_TRANSLATE_NOOP("QuorlinResources", "Show or hide the status bar\nToggle StatusBar"))},
        {ID_FILE_RELOAD,
            Text(QT_TRANSLATE_NOOP("QuorlinResources", "Read the file shown again from the disk\nReload"))},
        {ID_FILE_PRINT_SCREEN_SIZE,
            Text(QT_TRANSLATE_NOOP("QuorlinResources",
                "Print the page as large as it looks on the screen\nPrint at Screen Size"))},
        {ID_EDIT_FIND,
            Text(QT_TRANSLATE_NOOP("QuorlinResources", "Find a sample by the text of its label\nFind"))},
        {ID_EDIT_FIND_NEXT,
            Text(QT_TRANSLATE_NOOP(
                "QuorlinResources", "Find the next sample whose label holds the text\nFind Next"))},
        {ID_EDIT_FIND_PREVIOUS,
            Text(QT_TRANSLATE_NOOP(
                "QuorlinResources", "Find the previous sample whose label holds the text\nFind Previous"))},
        {ID_VIEW_ZOOM_IN, Text(QT_TRANSLATE_NOOP("QuorlinResources", "Show the page larger\nZoom In"))},
        {ID_VIEW_ZOOM_OUT, Text(QT_TRANSLATE_NOOP("QuorlinResources", "Show the page smaller\nZoom Out"))},
        {ID_VIEW_ZOOM_ACTUAL,
            Text(QT_TRANSLATE_NOOP(
                "QuorlinResources", "Show the page one image pixel to one screen pixel\nActual Size"))},
        {ID_VIEW_GOTO,
            Text(QT_TRANSLATE_NOOP("QuorlinResources", "Go to a page or a sample by its number\nGo To"))},
        {ID_VIEW_FIRST_PAGE, Text(QT_TRANSLATE_NOOP("QuorlinResources", "Go to the first page\nFirst Page"))},
        {ID_VIEW_LAST_PAGE, Text(QT_TRANSLATE_NOOP("QuorlinResources", "Go to the last page\nLast Page"))},
        {ID_VIEW_FIT_WIDTH,
            Text(QT_TRANSLATE_NOOP("QuorlinResources",
                "Show the page as large as the window is wide, as the window and the page change\nFit "
                "Width"))},
        {ID_VIEW_FIT_PAGE,
            Text(QT_TRANSLATE_NOOP("QuorlinResources",
                "Show the whole page in the window, as the window and the page change\nFit Page"))},
        {ID_VIEW_FULL_SCREEN,
            Text(QT_TRANSLATE_NOOP(
                "QuorlinResources", "Show the window on the whole screen, or as before (Esc)\nFull Screen"))},
        {ID_HELP_SHORTCUTS,
            Text(QT_TRANSLATE_NOOP("QuorlinResources", "List every key of the program\nKeyboard Shortcuts"))},
        {ID_VIEW_PROBLEMS,
            Text(QT_TRANSLATE_NOOP("QuorlinResources", "List what is wrong in the file shown, and where\nProblems"))},
        {ID_VIEW_SHOW,
            Text(QT_TRANSLATE_NOOP("QuorlinResources",
                "Show only the samples dropped, flagged, changed, differing, damaged or passing a filter\nShow"))},
        {ID_EDIT_REDO, Text(QT_TRANSLATE_NOOP("QuorlinResources", "Redo the action undone last\nRedo"))},
        {ID_EDIT_DROP,
            Text(QT_TRANSLATE_NOOP("QuorlinResources", "Drop the sample selected from the data set, or take the drop back\nDrop"))},
        {ID_EDIT_FLAG,
            Text(QT_TRANSLATE_NOOP("QuorlinResources", "Flag the sample selected for a check, or take the flag back\nFlag"))},
        {ID_EDIT_RELABEL, Text(QT_TRANSLATE_NOOP("QuorlinResources", "Correct the label of the sample selected\nRelabel"))},
        {ID_EDIT_LINES,
            Text(QT_TRANSLATE_NOOP("QuorlinResources", "Correct the ground-truth lines of the sample selected\nEdit Lines"))},
        {ID_EDIT_LINES_IN_PLACE,
            Text(QT_TRANSLATE_NOOP("QuorlinResources",
                "Edit the ground-truth lines of the sample selected where it is drawn, or stop (Esc)\nEdit Lines in Place"))},
        {ID_FILE_OPEN_PREDICTIONS,
            Text(QT_TRANSLATE_NOOP("QuorlinResources",
                "Show a model's predictions beside the labels, or review the samples a changes file flags\nOpen Predictions"))},
        {ID_EDIT_NEXT_DIFFERING,
            Text(QT_TRANSLATE_NOOP("QuorlinResources", "Go to the next sample whose prediction differs, or that is flagged\nNext Differing"))},
        {ID_EDIT_PREVIOUS_DIFFERING,
            Text(QT_TRANSLATE_NOOP("QuorlinResources",
                "Go to the previous sample whose prediction differs, or that is flagged\nPrevious Differing"))},
        {ID_VIEW_GRID,
            Text(QT_TRANSLATE_NOOP("QuorlinResources",
                "Show as many samples as fit in the window, or pages of five again\nGrid"))},
        {ID_FILE_NEXT,
            Text(QT_TRANSLATE_NOOP(
                "QuorlinResources", "Open the next TCS file of the folder, in name order\nNext File"))},
        {ID_FILE_PREVIOUS,
            Text(QT_TRANSLATE_NOOP("QuorlinResources",
                "Open the previous TCS file of the folder, in name order\nPrevious File"))},
    };
    // Gives one shared prompt to each ID from the first to the sixteenth recent file, the last
    // included. It relies on these IDs being consecutive numbers. The application loads four
    // recent files (kRecentFiles), so that number can grow to sixteen without a new prompt. This
    // text has no line break and so no short name.
    for (unsigned nID = ID_FILE_MRU_FILE1; nID <= ID_FILE_MRU_FILE16; ++nID)
        table.strings[nID] = Text(QT_TRANSLATE_NOOP("QuorlinResources", "Open this document"));

    // Makes one menu item from a marked English literal. The part after the tab only names a key
    // for the reader, while the binding itself stands in the accelerator table further down, so
    // the two have to be changed together: "&New\tCtrl+N" here goes with Qt::CTRL | Qt::Key_N
    // there.
    const auto item = [](const char* text, unsigned nID, bool bGrayed = false) {
        // The braces fill the members by position: text, command ID, grayed. Only the recent-file
        // item passes true for the last.
        return CMenuItemResource{QString::fromUtf8(text), nID, bGrayed};
    };
    // An item with nothing filled in serves as the dividing line, and this one value is copied to
    // each place that needs it.
    const CMenuItemResource separator{};
    // The outer list is the menu bar from left to right, and each inner list is one menu from top
    // to bottom. The ampersand marks the letter that picks an item from the keyboard. No letter is
    // marked twice within one menu in the English texts, so a new item needs one still free: in
    // File, N belongs to New and Next File takes T. Every command listed here has its prompt in
    // the strings above.
    table.menus[IDR_MAINFRAME] = {
        {Text(QT_TRANSLATE_NOOP("QuorlinResources", "&File")),
            {
                item(QT_TRANSLATE_NOOP("QuorlinResources", "&New\tCtrl+N"), ID_FILE_NEW),
                item(QT_TRANSLATE_NOOP("QuorlinResources", "&Open...\tCtrl+O"), ID_FILE_OPEN),
                item(QT_TRANSLATE_NOOP("QuorlinResources", "Open Predi&ctions..."), ID_FILE_OPEN_PREDICTIONS),
                item(QT_TRANSLATE_NOOP("QuorlinResources", "Reloa&d\tF5"), ID_FILE_RELOAD),
                item(QT_TRANSLATE_NOOP("QuorlinResources", "Nex&t File\tCtrl+PgDown"), ID_FILE_NEXT),
                item(QT_TRANSLATE_NOOP("QuorlinResources", "Previo&us File\tCtrl+PgUp"), ID_FILE_PREVIOUS),
                item(QT_TRANSLATE_NOOP("QuorlinResources", "&Save\tCtrl+S"), ID_FILE_SAVE),
                item(QT_TRANSLATE_NOOP("QuorlinResources", "Save &As..."), ID_FILE_SAVE_AS),
                separator,
                item(QT_TRANSLATE_NOOP("QuorlinResources", "&Print...\tCtrl+P"), ID_FILE_PRINT),
                item(QT_TRANSLATE_NOOP("QuorlinResources", "Print Pre&view"), ID_FILE_PRINT_PREVIEW),
                item(QT_TRANSLATE_NOOP("QuorlinResources", "P&rint Setup..."), ID_FILE_PRINT_SETUP),
                item(QT_TRANSLATE_NOOP("QuorlinResources", "Print at Screen Si&ze"),
                    ID_FILE_PRINT_SCREEN_SIZE),
                separator,
                item(QT_TRANSLATE_NOOP("QuorlinResources", "Recent File"), ID_FILE_MRU_FILE1, true),
                separator,
                item(QT_TRANSLATE_NOOP("QuorlinResources", "E&xit"), ID_APP_EXIT),
            }},
        {Text(QT_TRANSLATE_NOOP("QuorlinResources", "&Edit")),
            {
                item(QT_TRANSLATE_NOOP("QuorlinResources", "&Undo\tCtrl+Z"), ID_EDIT_UNDO),
                item(QT_TRANSLATE_NOOP("QuorlinResources", "&Redo\tCtrl+Y"), ID_EDIT_REDO),
                separator,
                item(QT_TRANSLATE_NOOP("QuorlinResources", "Cu&t\tCtrl+X"), ID_EDIT_CUT),
                item(QT_TRANSLATE_NOOP("QuorlinResources", "&Copy\tCtrl+C"), ID_EDIT_COPY),
                item(QT_TRANSLATE_NOOP("QuorlinResources", "&Paste\tCtrl+V"), ID_EDIT_PASTE),
                separator,
                item(QT_TRANSLATE_NOOP("QuorlinResources", "&Find...\tCtrl+F"), ID_EDIT_FIND),
                item(QT_TRANSLATE_NOOP("QuorlinResources", "Find &Next\tF3"), ID_EDIT_FIND_NEXT),
                item(
                    QT_TRANSLATE_NOOP("QuorlinResources", "Find Pre&vious\tShift+F3"), ID_EDIT_FIND_PREVIOUS),
                separator,
                item(QT_TRANSLATE_NOOP("QuorlinResources", "&Drop Sample\tDel"), ID_EDIT_DROP),
                item(QT_TRANSLATE_NOOP("QuorlinResources", "Flag for C&heck\tCtrl+M"), ID_EDIT_FLAG),
                item(QT_TRANSLATE_NOOP("QuorlinResources", "Re&label...\tF2"), ID_EDIT_RELABEL),
                item(QT_TRANSLATE_NOOP("QuorlinResources", "Edit L&ines...\tCtrl+L"), ID_EDIT_LINES),
                item(QT_TRANSLATE_NOOP("QuorlinResources", "Edit Lines in Pl&ace\tCtrl+Shift+L"), ID_EDIT_LINES_IN_PLACE),
                separator,
                item(QT_TRANSLATE_NOOP("QuorlinResources", "Next Differin&g\tF8"), ID_EDIT_NEXT_DIFFERING),
                item(QT_TRANSLATE_NOOP("QuorlinResources", "Previous Diff&ering\tShift+F8"), ID_EDIT_PREVIOUS_DIFFERING),
            }},
        {Text(QT_TRANSLATE_NOOP("QuorlinResources", "&View")),
            {
                item(QT_TRANSLATE_NOOP("QuorlinResources", "&Toolbar"), ID_VIEW_TOOLBAR),
                item(QT_TRANSLATE_NOOP("QuorlinResources", "&Status Bar"), ID_VIEW_STATUS_BAR),
                item(QT_TRANSLATE_NOOP("QuorlinResources", "F&ull Screen\tF11"), ID_VIEW_FULL_SCREEN),
                separator,
                item(QT_TRANSLATE_NOOP("QuorlinResources", "Zoom &In\tCtrl+="), ID_VIEW_ZOOM_IN),
                item(QT_TRANSLATE_NOOP("QuorlinResources", "Zoom &Out\tCtrl+-"), ID_VIEW_ZOOM_OUT),
                item(QT_TRANSLATE_NOOP("QuorlinResources", "&Actual Size\tCtrl+0"), ID_VIEW_ZOOM_ACTUAL),
                item(QT_TRANSLATE_NOOP("QuorlinResources", "Fit &Width"), ID_VIEW_FIT_WIDTH),
                item(QT_TRANSLATE_NOOP("QuorlinResources", "Fit &Page"), ID_VIEW_FIT_PAGE),
                item(QT_TRANSLATE_NOOP("QuorlinResources", "G&rid\tCtrl+Shift+G"), ID_VIEW_GRID),
                item(QT_TRANSLATE_NOOP("QuorlinResources", "S&how..."), ID_VIEW_SHOW),
                separator,
                item(QT_TRANSLATE_NOOP("QuorlinResources", "&Go To...\tCtrl+G"), ID_VIEW_GOTO),
                item(QT_TRANSLATE_NOOP("QuorlinResources", "&First Page\tCtrl+Home"), ID_VIEW_FIRST_PAGE),
                item(QT_TRANSLATE_NOOP("QuorlinResources", "&Last Page\tCtrl+End"), ID_VIEW_LAST_PAGE),
                separator,
                item(QT_TRANSLATE_NOOP("QuorlinResources", "Pro&blems..."), ID_VIEW_PROBLEMS),
            }},
        {Text(QT_TRANSLATE_NOOP("QuorlinResources", "&Help")),
            {item(QT_TRANSLATE_NOOP("QuorlinResources", "&Keyboard Shortcuts...\tF1"), ID_HELP_SHORTCUTS),
                item(QT_TRANSLATE_NOOP("QuorlinResources", "&About Quorlin..."), ID_APP_ABOUT)}},
    };

    // One entry for each key. A command may have several: Ctrl+Z and Alt+Backspace both undo, and
    // zooming in takes Ctrl with either = or +. The reverse does not hold: each key combination
    // appears once, because Qt treats a shortcut bound twice in one window as ambiguous and runs
    // neither action. Esc is absent for that reason as well, being the full-screen action's own
    // key. The order here is also the order of the rows in the keyboard shortcuts dialog.
    table.accelerators[IDR_MAINFRAME] = {
        {Qt::CTRL | Qt::Key_N, ID_FILE_NEW},
        {Qt::CTRL | Qt::Key_O, ID_FILE_OPEN},
        {Qt::CTRL | Qt::Key_S, ID_FILE_SAVE},
        {Qt::CTRL | Qt::Key_P, ID_FILE_PRINT},
        {Qt::CTRL | Qt::Key_Z, ID_EDIT_UNDO},
        {Qt::CTRL | Qt::Key_X, ID_EDIT_CUT},
        {Qt::CTRL | Qt::Key_C, ID_EDIT_COPY},
        {Qt::CTRL | Qt::Key_V, ID_EDIT_PASTE},
        {Qt::ALT | Qt::Key_Backspace, ID_EDIT_UNDO},
        {Qt::SHIFT | Qt::Key_Delete, ID_EDIT_CUT},
        {Qt::CTRL | Qt::Key_Insert, ID_EDIT_COPY},
        {Qt::SHIFT | Qt::Key_Insert, ID_EDIT_PASTE},
        {QKeyCombination(Qt::Key_F6), ID_NEXT_PANE},
        {Qt::SHIFT | Qt::Key_F6, ID_PREV_PANE},
        {QKeyCombination(Qt::Key_F5), ID_FILE_RELOAD},
        {Qt::CTRL | Qt::Key_F, ID_EDIT_FIND},
        {QKeyCombination(Qt::Key_F3), ID_EDIT_FIND_NEXT},
        {Qt::SHIFT | Qt::Key_F3, ID_EDIT_FIND_PREVIOUS},
        {Qt::CTRL | Qt::Key_Equal, ID_VIEW_ZOOM_IN},
        {Qt::CTRL | Qt::Key_Plus, ID_VIEW_ZOOM_IN},
        {Qt::CTRL | Qt::Key_Minus, ID_VIEW_ZOOM_OUT},
        {Qt::CTRL | Qt::Key_0, ID_VIEW_ZOOM_ACTUAL},
        {Qt::CTRL | Qt::Key_G, ID_VIEW_GOTO},
        {Qt::CTRL | Qt::Key_Home, ID_VIEW_FIRST_PAGE},
        {Qt::CTRL | Qt::Key_End, ID_VIEW_LAST_PAGE},
        {Qt::CTRL | Qt::Key_Q, ID_APP_EXIT},
        {Qt::CTRL | Qt::Key_PageDown, ID_FILE_NEXT},
        {Qt::CTRL | Qt::Key_PageUp, ID_FILE_PREVIOUS},
        {QKeyCombination(Qt::Key_F11), ID_VIEW_FULL_SCREEN},
        {Qt::CTRL | Qt::SHIFT | Qt::Key_G, ID_VIEW_GRID},
        {QKeyCombination(Qt::Key_F1), ID_HELP_SHORTCUTS},
        {Qt::CTRL | Qt::Key_Y, ID_EDIT_REDO},
        {QKeyCombination(Qt::Key_Delete), ID_EDIT_DROP},
        {Qt::CTRL | Qt::Key_M, ID_EDIT_FLAG},
        {QKeyCombination(Qt::Key_F2), ID_EDIT_RELABEL},
        {Qt::CTRL | Qt::Key_L, ID_EDIT_LINES},
        {Qt::CTRL | Qt::SHIFT | Qt::Key_L, ID_EDIT_LINES_IN_PLACE},
        {QKeyCombination(Qt::Key_F8), ID_EDIT_NEXT_DIFFERING},
        {Qt::SHIFT | Qt::Key_F8, ID_EDIT_PREVIOUS_DIFFERING},
    };

    // Eight commands in three groups, with ID_SEPARATOR between the groups, and one picture file
    // that holds the button images at 16 by 15 pixels. The picture carries no command IDs, so a
    // button added, removed or moved here has to be matched by the same change in the picture.
    table.toolbars[IDR_MAINFRAME] = {
        QSize(16, 15),
        {ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, ID_SEPARATOR, ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE,
            ID_SEPARATOR, ID_FILE_PRINT, ID_APP_ABOUT},
        QStringLiteral(":/quorlin/toolbar.png"),
    };

    // One picture for each size, from large to small, so that a request for a common size can be
    // met without scaling; the About box, for one, asks for 32 by 32. The ":/" paths lead into
    // Qt's built-in resources and are looked up at run time, so a misspelt one still compiles and
    // leaves the icon without that picture.
    table.icons[IDR_MAINFRAME] = {QStringLiteral(":/quorlin/icon128-48.png"),
        QStringLiteral(":/quorlin/icon128-32.png"), QStringLiteral(":/quorlin/icon128-16.png")};
    // The document icon has two sizes only.
    table.icons[IDI_DOCUMENT] = {
        QStringLiteral(":/quorlin/icon129-32.png"), QStringLiteral(":/quorlin/icon129-16.png")};
    return table;
}

} // namespace

// CQuorlinApp's constructor hands this table to the framework, before InitInstance runs. That is
// early enough for no translator to be in place yet, which does no harm, since building the table
// translates nothing.
const CResourceTable& QuorlinResources()
{
    // A static local is built when control first gets here, and C++ makes sure that this happens
    // once even with several threads. It lives until the program ends, so callers may keep the
    // reference, and being const it cannot be altered through it.
    static const CResourceTable table = MakeResources();
    return table;
}
