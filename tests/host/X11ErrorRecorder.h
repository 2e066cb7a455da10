#pragma once

#include <cstdint>
#include <set>

/** Stands in for a host's X error handler: installed on top of whatever handler the
    process has, it records the connection (display) of every error it is handed and
    tells nothing further. Also opens a connection of the host's own, on which it
    can provoke an error. One at a time. [message thread] */
class X11ErrorRecorder
{
public:
    X11ErrorRecorder();
    ~X11ErrorRecorder();

    /** Makes a request that fails (destroying a window that does not exist) on the
        recorder's own connection, and waits for its error. */
    void provokeErrorOnOwnConnection();

    /** Destroys the X window `window` (a native handle) from the recorder's connection,
        as a host destroys the window it lent a plug-in. */
    void destroyWindow (void* window);

    /** The connections whose errors reached this handler, as opaque addresses. */
    const std::set<std::uintptr_t>& displaysWithErrors() const noexcept { return displays; }

    std::uintptr_t ownDisplay() const noexcept { return reinterpret_cast<std::uintptr_t> (display); }

    /** The connection of this program's own copy of the framework (the host's). */
    static std::uintptr_t frameworkDisplay();

private:
    void* display = nullptr;
    std::set<std::uintptr_t> displays;
};
