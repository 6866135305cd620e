#pragma once
// The state of the keyboard's lock keys, for the status bar's indicators.

struct CKeyLocks {
    bool bCapsLock = false;
    bool bNumLock = false;
    bool bScrollLock = false;
};

/// The lock keys as the display's keyboard has them now. All off where the window system
/// does not tell (no X11 display, as under the offscreen platform).
CKeyLocks AfxGetKeyLocks();
