/*
 * Brings up an Xvfb of its own, optionally with openbox, and drives it over one Xlib connection:
 * finding a process's window, pressing keys and asking a window to close. Startup is a chain in
 * which each step waits for the one before: the server reports its display number through a pipe,
 * the connection opens on that number, and the window manager is started on it and awaited.
 * Teardown runs the other way, with the server last.
 */
#include "private_x_server.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <stdexcept>
#include <thread>
#include <vector>

namespace start_exit {

namespace {

using namespace std::chrono_literals;

// The display number Xvfb writes on descriptor `fd` once it listens.
std::string display_number_from(int fd, std::chrono::milliseconds timeout) {
    // Reads byte by byte up to the newline, so '9', '7', '\n' gives "97". Each poll lasts at most
    // 50 ms, which keeps the deadline checked while nothing arrives. A timeout or a closed pipe
    // gives an empty string, even when some digits had come.
    std::string number;
    const auto deadline = Clock::now() + timeout;
    while (Clock::now() < deadline) {
        pollfd ready{fd, POLLIN, 0};
        if (poll(&ready, 1, 50) != 1) continue;
        char c = 0;
        if (read(fd, &c, 1) != 1) break;
        if (c == '\n') return number;
        number += c;
    }
    return "";
}

bool has_property(Display* display, Window window, Atom property) {
    Atom type = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long left = 0;
    unsigned char* data = nullptr;
    // A missing property is still a successful request; only the type None tells it apart. One
    // 32-bit unit is asked for, since the value itself does not matter here.
    const bool found = XGetWindowProperty(display, window, property, 0, 1, False, AnyPropertyType,
                                          &type, &format, &items, &left, &data) == Success &&
                       type != None;
    if (data != nullptr) XFree(data);
    return found;
}

std::optional<long> cardinal(Display* display, Window window, Atom property) {
    Atom type = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long left = 0;
    unsigned char* data = nullptr;
    std::optional<long> value;
    // Xlib hands over format 32 items as an array of long, even where long has 64 bits, hence the
    // cast below. Another type, format or an empty property gives no value.
    if (XGetWindowProperty(display, window, property, 0, 1, False, XA_CARDINAL, &type, &format,
                           &items, &left, &data) == Success &&
        type == XA_CARDINAL && format == 32 && items == 1)
        value = *reinterpret_cast<long*>(data);
    if (data != nullptr) XFree(data);
    return value;
}

// Windows come and go while the report looks at them: a request about one
// that is gone is expected. Xlib's own handler would end the report.
int ignore_gone_windows(Display*, XErrorEvent* error) {
    // Xlib ignores the handler's return value; returning at all is what lets the program go on.
    if (error->error_code == BadWindow) return 0;
    char text[128];
    XGetErrorText(error->display, error->error_code, text, sizeof text);
    std::fprintf(stderr, "testpat-start-exit-report: X error: %s\n", text);
    return 0;
}

std::vector<Window> children_of(Display* display, Window window) {
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    std::vector<Window> all;
    // A window that has gone makes the query fail, which gives an empty list, the same as a window
    // without children.
    if (XQueryTree(display, window, &root, &parent, &children, &count) != 0) {
        all.assign(children, children + count);
        if (children != nullptr) XFree(children);
    }
    return all;
}

}  // namespace

PrivateXServer::PrivateXServer(int width, int height, bool with_window_manager)
    : width_(width), height_(height) {
    int pipe_fds[2];
    // Close-on-exec keeps both original pipe ends out of the programs started from here; Xvfb gets
    // its write end as descriptor 3, the number named by -displayfd.
    if (pipe2(pipe_fds, O_CLOEXEC) != 0) throw std::runtime_error("no pipe for Xvfb");
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    server_ = std::make_unique<Child>(
        std::vector<std::string>{"/usr/bin/Xvfb", "-displayfd", "3", "-screen", "0", screen,
                                 "-nolisten", "tcp", "-noreset"},
        environment_with({}, {}), "/dev/null", pipe_fds[1]);
    // With this copy open the pipe would never report its end, and an Xvfb that died at startup
    // would be noticed only after the full ten seconds.
    close(pipe_fds[1]);
    const std::string number = display_number_from(pipe_fds[0], 10s);
    close(pipe_fds[0]);
    // Throwing from here on still ends Xvfb: the member that owns it is already set, and its
    // destructor kills the process.
    if (number.empty()) throw std::runtime_error("Xvfb did not start");
    name_ = ":" + number;
    connection_ = XOpenDisplay(name_.c_str());
    if (connection_ == nullptr) throw std::runtime_error("cannot connect to Xvfb on " + name_);
    // The handler belongs to the whole process, so it covers other Xlib connections too.
    XSetErrorHandler(&ignore_gone_windows);

    // Black where no window is, also where one was: a picture is seen when
    // its colours are.
    const Window root = DefaultRootWindow(connection_);
    XSetWindowBackground(connection_, root, BlackPixel(connection_, DefaultScreen(connection_)));
    // Setting the background does not repaint what is already on the screen; clearing does.
    XClearWindow(connection_, root);
    XSync(connection_, False);

    if (!with_window_manager) return;
    window_manager_ =
        std::make_unique<Child>(std::vector<std::string>{"/usr/bin/openbox", "--sm-disable"},
                                environment_with({"DISPLAY=" + name_}, {"WAYLAND_DISPLAY"}));
    const Atom supporting = XInternAtom(connection_, "_NET_SUPPORTING_WM_CHECK", False);
    const auto deadline = Clock::now() + 10s;
    // A window manager that follows the EWMH convention sets this property on the root window, so
    // its presence means windows opened from now on will be managed.
    while (!has_property(connection_, root, supporting)) {
        if (Clock::now() > deadline) throw std::runtime_error("openbox did not start");
        std::this_thread::sleep_for(10ms);
    }
}

PrivateXServer::~PrivateXServer() {
    // The window manager goes first, while its display still exists.
    if (window_manager_) window_manager_->terminate();
    if (connection_ != nullptr) XCloseDisplay(connection_);
    // Let go cleanly, so that it takes its lock file and socket with it.
    server_->terminate();
}

std::optional<unsigned long> PrivateXServer::window_of(pid_t pid) {
    const Atom pid_atom = XInternAtom(connection_, "_NET_WM_PID", False);
    // Top-level windows, and the windows inside a window manager's frames.
    std::vector<Window> pending = children_of(connection_, DefaultRootWindow(connection_));
    // The first pass looks at the root's children, the second at theirs. A client inside a frame
    // is found in the second pass, when the frame itself does not carry the pid. Nothing is
    // returned while no window carries it, so a caller may ask again later.
    for (size_t depth = 0; depth < 2 && !pending.empty(); ++depth) {
        std::vector<Window> next;
        for (const Window window : pending) {
            if (cardinal(connection_, window, pid_atom) == pid) return window;
            for (const Window child : children_of(connection_, window))
                next.push_back(child);
        }
        pending = next;
    }
    return std::nullopt;
}

void PrivateXServer::press(unsigned long keysym) {
    // The fake event takes a keycode, which depends on the server's keyboard mapping, so the
    // keysym is looked up on this connection.
    const KeyCode key = XKeysymToKeycode(connection_, keysym);
    XTestFakeKeyEvent(connection_, key, True, CurrentTime);
    XTestFakeKeyEvent(connection_, key, False, CurrentTime);
    // Returns once the server has handled both events, not once the program has reacted to them.
    XSync(connection_, False);
}

void PrivateXServer::press_escape() {
    press(XK_Escape);
}

void PrivateXServer::ask_to_close(unsigned long window) {
    XEvent message{};
    message.xclient.type = ClientMessage;
    message.xclient.window = window;
    message.xclient.message_type = XInternAtom(connection_, "WM_PROTOCOLS", False);
    message.xclient.format = 32;
    // This is the message a window manager sends for its close button; the program decides what to
    // do with it.
    message.xclient.data.l[0] =
        static_cast<long>(XInternAtom(connection_, "WM_DELETE_WINDOW", False));
    message.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server delivers the event to the client that created the
    // window, so this works without a window manager as well.
    XSendEvent(connection_, window, False, NoEventMask, &message);
    XSync(connection_, False);
}

}  // namespace start_exit
