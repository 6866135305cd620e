#pragma once
// The main window's size, place and state (maximized, full screen, where the toolbar is),
// kept in the settings between runs.

class CWinApp;
class QMainWindow;

/// Puts the window where it was when it was last closed; nothing when nothing is stored or what
/// is stored cannot be used (the window then keeps its default place).
void RestoreWindowPlacement(const CWinApp& app, QMainWindow& window);
/// Stores the window's size, place and state.
void SaveWindowPlacement(CWinApp& app, const QMainWindow& window);
