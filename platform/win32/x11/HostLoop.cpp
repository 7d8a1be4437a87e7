// The one descriptor a host's run loop watches for the window system: an epoll set over the wake
// descriptor and, once the X11 back end is open, its connection.

#include <sys/epoll.h>
#include <unistd.h>

#include <mutex>

#include "platform/win32/WindowEmulation.h"

int Win32GetHostLoopDescriptor() {
    static std::mutex lock;
    static int set = -1;
    static int watchedX = -1;
    std::lock_guard<std::mutex> guard(lock);
    if (set < 0) {
        set = epoll_create1(EPOLL_CLOEXEC);
        if (set < 0) return -1;
        epoll_event e{};
        e.events = EPOLLIN;
        e.data.fd = Win32GetWakeDescriptor();
        epoll_ctl(set, EPOLL_CTL_ADD, e.data.fd, &e);
    }
    const int x = Win32GetX11Descriptor();
    if (x != watchedX) {
        // A closed connection left the set by itself; a new one joins it.
        if (watchedX >= 0) epoll_ctl(set, EPOLL_CTL_DEL, watchedX, nullptr);
        if (x >= 0) {
            epoll_event e{};
            e.events = EPOLLIN;
            e.data.fd = x;
            epoll_ctl(set, EPOLL_CTL_ADD, x, &e);
        }
        watchedX = x;
    }
    return set;
}
