#pragma once
// Whether someone on the desktop places the windows and acts on their states (full screen,
// maximized): a window manager on X, a compositor on Wayland.

/// True under a window manager. A desktop without one (a bare X server, a kiosk session, the
/// offscreen platform of the tests) gives a window exactly the geometry the program sets.
bool HasWindowManager();
