/*
 * Routes keyboard queries through one process-wide Keyboard: a static SystemKeyboard, or one
 * installed with setInstance. The system one reads and locks Caps Lock through XKB in X11 builds
 * that have a display, and asks Qt for Shift.
 */
#include "platform/Keyboard.h"

#include "platform/X11Display.h"

#ifdef ZT_USE_X11
#include <X11/XKBlib.h>
#endif

namespace platform {

namespace {

SystemKeyboard g_systemKeyboard;
Keyboard *g_keyboard = nullptr;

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
#ifdef ZT_USE_X11
    // With no X display, or when the state cannot be read, Caps Lock reads as off.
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
#ifdef ZT_USE_X11
    if (Display *display = x11Display()) {
        XkbLockModifiers(display, XkbUseCoreKbd, LockMask, LockMask);
        XFlush(display);
    }
#endif
}

bool SystemKeyboard::shiftHeld()
{
    // Without a QGuiApplication there are no modifiers to ask, so Shift reads as not held.
    if (!qGuiApp)
        return false;
    return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier);
}

}  // namespace platform
