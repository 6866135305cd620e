#pragma once
// The GUI application that tcstool's commands which draw (and the export that draws lines) need
// for fonts and painting.

#include <QGuiApplication>

#include <memory>

namespace tool {

/// The font and painting machinery need a GUI application; Qt's offscreen platform gives one
/// without a display, whatever QT_QPA_PLATFORM says. Made only by the commands that draw.
class COffscreenApplication {
public:
    COffscreenApplication();

private:
    char m_name[8] = "tcstool";
    char* m_argv[2] = {m_name, nullptr};
    int m_argc = 1;
    std::unique_ptr<QGuiApplication> m_app;
};

} // namespace tool
