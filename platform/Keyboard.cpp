#include "platform/Keyboard.h"

#include <QGuiApplication>

#if defined(ZT_HAVE_X11) && QT_CONFIG(xcb)
#define ZT_USE_XKB 1
#include <X11/XKBlib.h>
#endif

namespace platform {

namespace {

SystemKeyboard g_systemKeyboard;
Keyboard *g_keyboard = nullptr;

#ifdef ZT_USE_XKB
// The X display, only when Qt really runs on X: under "offscreen" the X11
// interface exists but hands out a null display, which Xkb would crash on.
Display *x11Display()
{
    if (!qGuiApp || QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->display() : nullptr;
}
#endif

}  // namespace

Keyboard &Keyboard::instance()
{
    return g_keyboard ? *g_keyboard : g_systemKeyboard;
}

void Keyboard::setInstance(Keyboard *keyboard)
{
    g_keyboard = keyboard;
}

bool SystemKeyboard::capsLockOn()
{
#ifdef ZT_USE_XKB
    if (Display *display = x11Display()) {
        XkbStateRec state;
        if (XkbGetState(display, XkbUseCoreKbd, &state) == Success)
            return (state.locked_mods & LockMask) != 0;
    }
#endif
    return false;
}

void SystemKeyboard::setCapsLockOn()
{
#ifdef ZT_USE_XKB
    if (Display *display = x11Display()) {
        XkbLockModifiers(display, XkbUseCoreKbd, LockMask, LockMask);
        XFlush(display);
    }
#endif
}

bool SystemKeyboard::shiftHeld()
{
    if (!qGuiApp)
        return false;
    return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier);
}

}  // namespace platform
