#include "X11ErrorRecorder.h"

#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
    std::set<std::uintptr_t>* recorded = nullptr;

    int recordError (Display* display, XErrorEvent*)
    {
        if (recorded != nullptr)
            recorded->insert (reinterpret_cast<std::uintptr_t> (display));

        return 0;
    }
}

X11ErrorRecorder::X11ErrorRecorder()
{
    // This program's framework installs a handler of its own (one that drops every
    // error) when it first connects to the display: that happens first, so that the
    // recorder is on top of it.
    juce::XWindowSystem::getInstance();
    recorded = &displays;
    display = XOpenDisplay (nullptr);
    XSetErrorHandler (recordError);
}

X11ErrorRecorder::~X11ErrorRecorder()
{
    // The handler stays installed (a plug-in's, chained on top of it, forwards to it),
    // recording nothing from now on.
    recorded = nullptr;

    if (display != nullptr)
        XCloseDisplay (static_cast<Display*> (display));
}

std::uintptr_t X11ErrorRecorder::frameworkDisplay()
{
    return reinterpret_cast<std::uintptr_t> (juce::XWindowSystem::getInstance()->getDisplay());
}

void X11ErrorRecorder::provokeErrorOnOwnConnection()
{
    auto* dpy = static_cast<Display*> (display);
    XDestroyWindow (dpy, (Window) 0x7ffffff0);
    XSync (dpy, False);
}

void X11ErrorRecorder::destroyWindow (void* window)
{
    auto* dpy = static_cast<Display*> (display);
    XDestroyWindow (dpy, (Window) reinterpret_cast<std::uintptr_t> (window));
    XSync (dpy, False);
}
