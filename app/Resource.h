#pragma once
// The IDs of the program's own resources.

enum : unsigned {
    IDR_MAINFRAME = 128, ///< template string, menu, accelerators, toolbar and icon of the main frame
    IDI_DOCUMENT = 129, ///< the document icon: a page with a folded corner
    IDD_ABOUTBOX = 100,
    IDP_OLE_INIT_FAILED = 100,
};
