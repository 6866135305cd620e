#pragma once
// The About box: the application icon, the name and version, the copyright line and OK.

#include "Dialog.h"

class CAboutDlg : public CDialog {
public:
    CAboutDlg();
};
