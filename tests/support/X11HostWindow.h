#pragma once

#include <cstdint>

/** A host's window on a connection of its own to the X display (under a virtual
    display in the tests): a plain X window that an editor can be embedded in, as a
    host embeds a plug-in's editor, and that can be hidden, focused and clicked into
    as a user would. X's own types stay in the .cpp. */
class X11HostWindow
{
public:
    /** Opens the display and maps an 800 x 600 window at the origin; isOpen() is
        false without a display. */
    X11HostWindow();
    ~X11HostWindow();

    bool isOpen() const noexcept { return display != nullptr; }

    /** The X window, to hand to Component::addToDesktop as the parent. */
    void* nativeHandle() const noexcept { return reinterpret_cast<void*> (window); }

    /** Maps or unmaps the window and waits (up to a second) until the server agrees. */
    void setMapped (bool mapped);

    /** Gives the window the keyboard focus. */
    void takeFocus();

    /** Whether the window holds the keyboard focus. */
    bool hasFocus() const;

    /** A left click at (x, y) in the window, through the XTest extension. */
    void click (int x, int y);

    /** A press and release of Space, through the XTest extension. */
    void pressSpace();

    /** Whether a key press reached the window since the last call. */
    bool receivedKeyPress();

private:
    void waitUntilViewable (bool viewable);

    void* display = nullptr;
    std::uintptr_t window = 0;
};
