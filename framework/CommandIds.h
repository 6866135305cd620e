#pragma once
// The IDs that the framework layer defines: standard commands, control bars, status-bar
// indicators and the framework's own strings. The program's resources refer to these.

enum : unsigned {
    ID_SEPARATOR = 0,

    ID_FILE_NEW = 57600,
    ID_FILE_OPEN = 57601,
    ID_FILE_SAVE = 57603,
    ID_FILE_SAVE_AS = 57604,
    ID_FILE_PRINT_SETUP = 57606,
    ID_FILE_PRINT = 57607,
    ID_FILE_PRINT_DIRECT = 57608,
    ID_FILE_PRINT_PREVIEW = 57609,
    ID_FILE_MRU_FILE1 = 57616,
    ID_FILE_MRU_FILE16 = 57631,
    ID_EDIT_COPY = 57634,
    ID_EDIT_CUT = 57635,
    ID_EDIT_PASTE = 57637,
    ID_EDIT_UNDO = 57643,
    ID_EDIT_REDO = 57644,
    ID_APP_ABOUT = 57664,
    ID_APP_EXIT = 57665,
    ID_NEXT_PANE = 57680,
    ID_PREV_PANE = 57681,

    // The View commands find their bar by the command's ID, so each bar has the ID of its command.
    ID_VIEW_TOOLBAR = 59392,
    ID_VIEW_STATUS_BAR = 59393,
    AFX_IDW_TOOLBAR = ID_VIEW_TOOLBAR,
    AFX_IDW_STATUS_BAR = ID_VIEW_STATUS_BAR,

    ID_INDICATOR_CAPS = 59137,
    ID_INDICATOR_NUM = 59138,
    ID_INDICATOR_SCRL = 59139,

    // Strings that the program's string table supplies to the framework.
    AFX_IDS_APP_TITLE = 57344,
    AFX_IDS_IDLEMESSAGE = 57345,

    // The framework's own strings (FrameworkStrings.cpp).
    AFX_IDS_UNTITLED = 61443,
    AFX_IDP_FAILED_TO_CREATE_DOC = 61700,
    AFX_IDS_SAVEFILE = 61441,
    AFX_IDS_ALLFILTER = 61447,
    AFX_IDP_UNREG_DONE = 61706,
    AFX_IDP_UNREG_FAILURE = 61707,
    AFX_IDP_FAILED_MEMORY_ALLOC = 61703,
    AFX_IDP_INTERNAL_FAILURE = 61704,
    AFX_IDP_FAILED_TO_SAVE_DOC = 61705,
    AFX_IDP_NO_PRINTER = 61720,
    AFX_IDP_PRINTER_NOT_FOUND = 61721,
    AFX_IDP_FAILED_TO_START_PRINT = 61722,
    AFX_IDS_PREVIEW_PRINT = 61730,
    AFX_IDS_ONEPAGE = 61731,
    AFX_IDS_TWOPAGE = 61732,
    AFX_IDS_PREVIEW_CLOSE = 61733,
};

/// The recent-file commands ID_FILE_MRU_FILE1 to ID_FILE_MRU_FILE16.
constexpr bool IsRecentFileCommand(unsigned nID)
{
    return nID >= ID_FILE_MRU_FILE1 && nID <= ID_FILE_MRU_FILE16;
}
