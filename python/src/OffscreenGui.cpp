#include "OffscreenGui.h"

#include "PaintHelperThreads.h"

#include <QGuiApplication>

#include <clocale>
#include <cstdio>
#include <stdexcept>
#include <string>

namespace {

// QGuiApplication keeps these for its lifetime.
int g_argc = 1;
char g_name[] = "quorlin";
char* g_argv[] = {g_name, nullptr};

QtMessageHandler g_previousHandler = nullptr;

/// Passes Qt's failures on to the handler before it; notes and warnings go nowhere.
void PassOnFailuresOnly(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtFatalMsg || type == QtCriticalMsg) {
        if (g_previousHandler)
            g_previousHandler(type, context, message);
        else
            std::fprintf(stderr, "%s\n", qPrintable(message));
    }
}

} // namespace

bool OffscreenGuiStarted() { return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr; }

void StartOffscreenGui()
{
    if (OffscreenGuiStarted())
        return;
    if (QCoreApplication::instance())
        throw std::runtime_error(
            "this process has a Qt application without a GUI; drawing needs a QGuiApplication");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt sets the C locale from the environment when its application starts; the interpreter
    // and the libraries loaded in it keep the one they had.
    const std::string locale = std::setlocale(LC_ALL, nullptr);
    // Qt's notes while it starts (no XDG_RUNTIME_DIR on a server, and the like) are not the
    // caller's business, and in a notebook they would land in the cell under the picture.
    g_previousHandler = qInstallMessageHandler(PassOnFailuresOnly);
    // Kept until the process ends: samples may be drawn at any time, on any thread.
    new QGuiApplication(g_argc, g_argv);
    qInstallMessageHandler(g_previousHandler);
    StartPaintHelperThreads();
    std::setlocale(LC_ALL, locale.c_str());
}
