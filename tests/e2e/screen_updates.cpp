/*
 * Counts damage reports for the root window on a thread that alone uses the X connection while it
 * runs. The constructor sets up the connection before starting the thread, and the destructor
 * wakes it through a pipe and joins it before releasing anything.
 */
#include "screen_updates.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>
#include <unistd.h>

#include <stdexcept>

namespace testpat::e2e {

ScreenUpdates::ScreenUpdates(const std::string& display) {
    display_ = XOpenDisplay(display.c_str());
    if (display_ == nullptr) throw std::runtime_error("cannot connect to " + display);
    int error_base = 0;
    if (!XDamageQueryExtension(display_, &event_base_, &error_base)) {
        XCloseDisplay(display_);
        throw std::runtime_error("the X server on " + display + " has no DAMAGE extension");
    }
    // One report each time the root window's damage goes from none to
    // some; taking the damage away at once readies the next.
    damage_ = XDamageCreate(display_, DefaultRootWindow(display_), XDamageReportNonEmpty);
    // Waits until the server has handled the damage request, so that drawing after construction is
    // reported.
    XSync(display_, False);
    if (pipe(stop_) != 0) throw std::runtime_error("no pipe to stop the count");
    counter_ = std::thread([this] { count(); });
}

ScreenUpdates::~ScreenUpdates() {
    const char stop = 0;
    if (write(stop_[1], &stop, 1) != 1) {
    }
    // count() uses the pipe and the display until it returns, so both must outlive the thread.
    counter_.join();
    close(stop_[0]);
    close(stop_[1]);
    XDamageDestroy(display_, damage_);
    XCloseDisplay(display_);
}

void ScreenUpdates::count() {
    for (;;) {
        // Xlib may already hold events it has read from the socket, which poll() would not see;
        // the queue is emptied before sleeping.
        while (XPending(display_) > 0) {
            XEvent event;
            XNextEvent(display_, &event);
            if (event.type != event_base_ + XDamageNotify) continue;
            ++updates_;
            XDamageSubtract(display_, damage_, 0, 0);
        }
        XFlush(display_);
        pollfd watched[] = {{ConnectionNumber(display_), POLLIN, 0}, {stop_[0], POLLIN, 0}};
        if (poll(watched, 2, -1) < 0) continue;
        if (watched[1].revents != 0) return;
    }
}

}  // namespace testpat::e2e
