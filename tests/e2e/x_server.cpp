#include "x_server.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>

namespace testpat::e2e {

std::string XTools::missing() const {
    std::string names;
    for (const auto& [name, path] :
         {std::pair{"Xvfb", xvfb}, std::pair{"xdotool", xdotool}, std::pair{"import", import}}) {
        if (path.empty()) names += (names.empty() ? "" : ", ") + std::string(name);
    }
    return names.empty() ? "" : names + " not installed";
}

namespace {

// Xvfb writes the number of the display it took to this pipe once it
// accepts connections.
std::string read_display_number(int fd, std::chrono::milliseconds timeout) {
    std::string number;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return "";
        pollfd readable{fd, POLLIN, 0};
        if (poll(&readable, 1, static_cast<int>(left.count())) <= 0) return "";
        char c = 0;
        if (read(fd, &c, 1) != 1) return "";
        if (c == '\n') return number;
        number += c;
    }
}

constexpr const char* kToolPath = "PATH=/usr/local/bin:/usr/bin:/bin";

// X errors (a window gone between two requests) are expected here; the
// default handler would end the test process.
int ignore_x_error(Display*, XErrorEvent*) {
    return 0;
}

}  // namespace

XServer::XServer(const XTools& tools, int width, int height, const std::string& scratch_dir)
    : tools_(tools), width_(width), height_(height), scratch_dir_(scratch_dir) {
    int pipe_fds[2];
    if (pipe(pipe_fds) != 0) throw std::runtime_error("pipe failed");
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    xvfb_ = std::make_unique<ChildProcess>(ChildProcess::Options{
        {tools.xvfb, "-displayfd", "3", "-screen", "0", screen, "-nolisten", "tcp", "-noreset"},
        {kToolPath},
        "/dev/null",
        scratch_dir + "/xvfb.log",
        pipe_fds[1]});
    close(pipe_fds[1]);
    const std::string number = read_display_number(pipe_fds[0], std::chrono::seconds{20});
    close(pipe_fds[0]);
    if (number.empty()) throw std::runtime_error("Xvfb did not start (see xvfb.log)");
    display_ = ":" + number;
    connection_ = XOpenDisplay(display_.c_str());
    if (connection_ == nullptr) throw std::runtime_error("cannot connect to Xvfb on " + display_);
    XSetErrorHandler(&ignore_x_error);
}

XServer::~XServer() {
    if (connection_ != nullptr) XCloseDisplay(connection_);
    if (xvfb_) {
        xvfb_->send(SIGTERM);
        xvfb_->wait_for(std::chrono::seconds{5});
    }
}

std::vector<std::string> XServer::tool_environment() const {
    return {"DISPLAY=" + display_, kToolPath};
}

std::vector<Window> XServer::top_level_windows() {
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    std::vector<Window> windows;
    if (XQueryTree(connection_, DefaultRootWindow(connection_), &root, &parent, &children,
                   &count) != 0) {
        windows.assign(children, children + count);
        if (children != nullptr) XFree(children);
    }
    return windows;
}

std::optional<Window> XServer::window_of(pid_t pid) {
    const Atom pid_atom = XInternAtom(connection_, "_NET_WM_PID", False);
    for (const Window window : top_level_windows()) {
        XWindowAttributes attributes{};
        if (XGetWindowAttributes(connection_, window, &attributes) == 0 ||
            attributes.map_state != IsViewable)
            continue;
        Atom type = 0;
        int format = 0;
        unsigned long items = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(connection_, window, pid_atom, 0, 1, False, XA_CARDINAL, &type,
                               &format, &items, &after, &data) == Success &&
            data != nullptr) {
            const unsigned long owner = items == 1 ? *reinterpret_cast<unsigned long*>(data) : 0;
            XFree(data);
            if (owner == static_cast<unsigned long>(pid)) return window;
        }
    }
    return std::nullopt;
}

std::optional<Window> XServer::wait_for_window_of(pid_t pid, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (auto window = window_of(pid)) return window;
        if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds{20});
    }
}

Geometry XServer::geometry(Window window) {
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(connection_, window, &attributes) == 0) return {};
    int x = 0;
    int y = 0;
    Window child = 0;
    XTranslateCoordinates(connection_, window, DefaultRootWindow(connection_), 0, 0, &x, &y,
                          &child);
    return {x, y, attributes.width, attributes.height};
}

void XServer::request_close(Window window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(connection_, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] =
        static_cast<long>(XInternAtom(connection_, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(connection_, window, False, NoEventMask, &event);
    XFlush(connection_);
}

Screenshot XServer::screenshot() {
    const std::string path = scratch_dir_ + "/screen.rgb";
    const auto status = run_tool({tools_.import, "-window", "root", "-depth", "8", "rgb:" + path},
                                 tool_environment());
    if (!status || !status->exited() || status->code() != 0)
        throw std::runtime_error("import failed to take a screenshot");
    std::ifstream file(path, std::ios::binary);
    const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(file), {}};
    const size_t count = static_cast<size_t>(width_) * height_;
    if (bytes.size() != count * 3) throw std::runtime_error("screenshot of the wrong size");
    Screenshot shot{width_, height_, std::vector<uint32_t>(count)};
    for (size_t i = 0; i < count; ++i)
        shot.pixels[i] =
            uint32_t{bytes[3 * i]} << 16 | uint32_t{bytes[3 * i + 1]} << 8 | bytes[3 * i + 2];
    return shot;
}

void XServer::type(const std::vector<std::string>& keys) {
    std::vector<std::string> arguments = {"key", "--delay", "40"};
    arguments.insert(arguments.end(), keys.begin(), keys.end());
    xdotool(arguments);
}

void XServer::xdotool(const std::vector<std::string>& arguments) {
    std::vector<std::string> argv = {tools_.xdotool};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    const auto status = run_tool(argv, tool_environment());
    if (!status || !status->exited() || status->code() != 0)
        throw std::runtime_error("xdotool " + arguments.front() + " failed");
}

}  // namespace testpat::e2e
