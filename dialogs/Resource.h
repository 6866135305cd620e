#pragma once
// The IDs of the program's own resources.

enum : unsigned {
    IDR_MAINFRAME = 128, ///< template string, menu, accelerators, toolbar and icon of the main frame
    IDI_DOCUMENT = 129, ///< the document icon: a page with a folded corner
    IDD_ABOUTBOX = 100,
    IDP_OLE_INIT_FAILED = 100,
    IDD_GOTO = 101,
    IDD_FIND = 102,
    IDD_SHORTCUTS = 103,
    IDD_PROBLEMS = 104,
    IDD_SHOW = 105,
    IDD_LABEL = 106,
    IDD_LINES = 107,

    // The program's own commands, each with its prompt and short name in the string table.
    ID_VIEW_ZOOM_IN = 32771,
    ID_VIEW_ZOOM_OUT = 32772,
    ID_VIEW_ZOOM_ACTUAL = 32773,
    ID_VIEW_GOTO = 32774,
    ID_VIEW_FIRST_PAGE = 32775,
    ID_VIEW_LAST_PAGE = 32776,
    ID_EDIT_FIND = 32777,
    ID_EDIT_FIND_NEXT = 32778,
    ID_EDIT_FIND_PREVIOUS = 32779,
    ID_FILE_RELOAD = 32780,
    ID_FILE_PRINT_SCREEN_SIZE = 32781,
    ID_VIEW_FIT_WIDTH = 32782,
    ID_VIEW_FIT_PAGE = 32783,
    ID_VIEW_FULL_SCREEN = 32784,
    ID_FILE_NEXT = 32785,
    ID_FILE_PREVIOUS = 32786,
    ID_VIEW_GRID = 32787,
    ID_HELP_SHORTCUTS = 32788,
    ID_VIEW_PROBLEMS = 32789,
    ID_VIEW_SHOW = 32790,
    ID_EDIT_DROP = 32791,
    ID_EDIT_FLAG = 32792,
    ID_EDIT_RELABEL = 32793,
    ID_EDIT_LINES = 32794,
    ID_FILE_OPEN_PREDICTIONS = 32795,
    ID_EDIT_NEXT_DIFFERING = 32796,
    ID_EDIT_PREVIOUS_DIFFERING = 32797,
    ID_EDIT_LINES_IN_PLACE = 32798,

    /// The status-bar pane that tells where in the file the page shown is.
    ID_INDICATOR_LOCATION = 32800,
    /// The status-bar pane that always shows the zoom.
    ID_INDICATOR_ZOOM = 32801,
};
