#include "X11HostWindow.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <thread>

namespace
{
    Display* dpy (void* display) { return static_cast<Display*> (display); }
}

X11HostWindow::X11HostWindow()
{
    display = XOpenDisplay (nullptr);

    if (display == nullptr)
        return;

    window = XCreateSimpleWindow (dpy (display), DefaultRootWindow (dpy (display)), 0, 0, 800, 600, 0, 0, 0);
    XSelectInput (dpy (display), window, KeyPressMask | FocusChangeMask);
    setMapped (true);
}

X11HostWindow::~X11HostWindow()
{
    if (display == nullptr)
        return;

    XDestroyWindow (dpy (display), window);
    XCloseDisplay (dpy (display));
}

void X11HostWindow::setMapped (bool mapped)
{
    if (mapped)
        XMapWindow (dpy (display), window);
    else
        XUnmapWindow (dpy (display), window);

    XSync (dpy (display), False);
    waitUntilViewable (mapped);
}

void X11HostWindow::waitUntilViewable (bool viewable)
{
    for (int i = 0; i < 100; ++i)
    {
        XWindowAttributes atts;
        XGetWindowAttributes (dpy (display), window, &atts);

        if ((atts.map_state == IsViewable) == viewable)
            return;

        std::this_thread::sleep_for (std::chrono::milliseconds (10));
    }
}

void X11HostWindow::takeFocus()
{
    XSetInputFocus (dpy (display), window, RevertToParent, CurrentTime);
    XSync (dpy (display), False);
}

bool X11HostWindow::hasFocus() const
{
    ::Window focus = 0;
    int revert = 0;
    XGetInputFocus (dpy (display), &focus, &revert);
    return focus == window;
}

void X11HostWindow::click (int x, int y)
{
    XTestFakeMotionEvent (dpy (display), -1, x, y, CurrentTime);
    XTestFakeButtonEvent (dpy (display), 1, True, CurrentTime);
    XTestFakeButtonEvent (dpy (display), 1, False, CurrentTime);
    XSync (dpy (display), False);
}

void X11HostWindow::pressSpace()
{
    const auto space = XKeysymToKeycode (dpy (display), XK_space);
    XTestFakeKeyEvent (dpy (display), space, True, CurrentTime);
    XTestFakeKeyEvent (dpy (display), space, False, CurrentTime);
    XSync (dpy (display), False);
}

bool X11HostWindow::receivedKeyPress()
{
    XSync (dpy (display), False);
    bool received = false;
    XEvent event;

    while (XCheckTypedWindowEvent (dpy (display), window, KeyPress, &event))
        received = true;

    return received;
}
