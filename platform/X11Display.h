#pragma once
// The X display the program runs on, for what Qt does not tell the X server
// itself (Caps Lock, the window manager's hints). Internal to platform/.

#include <QGuiApplication>

#if defined(ZT_HAVE_X11) && QT_CONFIG(xcb)
#define ZT_USE_X11 1
#include <X11/Xlib.h>

namespace platform {

// Only when Qt really runs on X: under "offscreen" the X11 interface exists
// but hands out a null display, which Xlib would crash on.
inline Display *x11Display()
{
    if (!qGuiApp || QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->display() : nullptr;
}

}  // namespace platform
#endif
