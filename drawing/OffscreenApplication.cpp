#include "OffscreenApplication.h"

#include "PaintHelperThreads.h"
#include "Translation.h"

#include <cstdio>

namespace tool {

namespace {

QtMessageHandler g_handlerBeforeStart = nullptr;

/// Qt's note that XDG_RUNTIME_DIR is not set (a root shell, cron, a container) says nothing the
/// user of a drawing command needs: the offscreen platform keeps nothing there. Every other
/// message goes on as before.
void WithoutRuntimeFolderNote(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg && message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set")))
        return;
    if (g_handlerBeforeStart)
        g_handlerBeforeStart(type, context, message);
    else
        std::fprintf(stderr, "%s\n", qPrintable(message));
}

} // namespace

COffscreenApplication::COffscreenApplication()
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    g_handlerBeforeStart = qInstallMessageHandler(WithoutRuntimeFolderNote);
    m_app = std::make_unique<QGuiApplication>(m_argc, m_argv);
    qInstallMessageHandler(g_handlerBeforeStart);
    // The viewer's drawing code translates through the application, like the viewer itself.
    if (const CTranslation* translation = CTranslation::Current())
        translation->Install();
    StartPaintHelperThreads();
}

} // namespace tool
