#pragma once
// Keyboard state the main window needs: Caps Lock (switched on at start so
// that entries are typed in capitals) and whether Shift is held (which skips
// loading and storing the grid layouts).

namespace platform {

class Keyboard {
public:
    virtual ~Keyboard() = default;
    virtual bool capsLockOn() = 0;
    // Switches Caps Lock on where the platform allows it; otherwise does nothing.
    virtual void setCapsLockOn() = 0;
    virtual bool shiftHeld() = 0;

    // The keyboard in use (the system's unless a test installed another).
    static Keyboard &instance();
    // Installs a keyboard (not owned); nullptr restores the system's.
    static void setInstance(Keyboard *keyboard);
};

// The real one: Caps Lock through X11 (XKB) when running on X; elsewhere
// (Wayland, offscreen) Caps Lock reads as off and cannot be switched.
class SystemKeyboard : public Keyboard {
public:
    bool capsLockOn() override;
    void setCapsLockOn() override;
    bool shiftHeld() override;
};

// For tests: state set by hand, and a count of the switch-on requests.
class FakeKeyboard : public Keyboard {
public:
    bool capsLock = false;
    bool shift = false;
    int capsLockSwitches = 0;

    bool capsLockOn() override { return capsLock; }
    void setCapsLockOn() override { ++capsLockSwitches; capsLock = true; }
    bool shiftHeld() override { return shift; }
};

}  // namespace platform
