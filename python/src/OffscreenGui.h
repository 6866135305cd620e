#pragma once
// What Qt needs before the package draws: a QGuiApplication, for the fonts and the painting the
// drawing pass uses. Made on the first drawing, never at import, so that reading samples starts
// no part of Qt's GUI. Off screen unless the caller has chosen a platform (QT_QPA_PLATFORM), so
// that drawing needs no display.

/// Makes the application once, or takes the one the process already has. Needs the GIL, which
/// keeps it to one. Throws std::runtime_error when the process has a Qt application without a
/// GUI, which cannot draw text.
void StartOffscreenGui();

/// True once the process has a QGuiApplication.
bool OffscreenGuiStarted();
