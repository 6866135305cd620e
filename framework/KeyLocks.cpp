#include "KeyLocks.h"

#include <QGuiApplication>

// Xlib's headers define macros (Bool, Status, None, ...) that clash with Qt's names: they come last.
#include <X11/XKBlib.h>

namespace {

bool IndicatorOn(Display* display, const char* name)
{
    const Atom atom = XInternAtom(display, name, True);
    if (atom == 0)
        return false;
    Bool on = False;
    if (!XkbGetNamedIndicator(display, atom, nullptr, &on, nullptr, nullptr))
        return false;
    return on;
}

} // namespace

CKeyLocks AfxGetKeyLocks()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display* display = x11 ? x11->display() : nullptr;
    if (!display)
        return {};
    return {IndicatorOn(display, "Caps Lock"), IndicatorOn(display, "Num Lock"),
        IndicatorOn(display, "Scroll Lock")};
}
