/*
 * Starts an X server as a child process and lets a test look at it and act on it. Each way of
 * building an XServer puts together an argument list and the head layout, then hands over to
 * start, which waits for the display number and opens connection_. Queries about windows, focus,
 * properties and the pointer go over that one Xlib connection, while keys and screenshots go
 * through external tools that find the server by its DISPLAY. A window may vanish between two
 * requests, so the helpers turn a failed request into an empty result, which relies on the error
 * handler that start installs.
 */
#include "x_server.h"

#include "eventually.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xfixes.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iomanip>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace testpat::e2e {

namespace {
constexpr const char* kDummyDriver = "/usr/lib/xorg/modules/drivers/dummy_drv.so";
}  // namespace

// Joins the names of the empty paths: with xvfb and import empty it gives "Xvfb, import not
// installed", with none empty it gives "".
std::string XTools::missing() const {
    std::string names;
    for (const auto& [name, path] :
         {std::pair{"Xvfb", xvfb}, std::pair{"xdotool", xdotool}, std::pair{"import", import}}) {
        if (path.empty()) names += (names.empty() ? "" : ", ") + std::string(name);
    }
    return names.empty() ? "" : names + " not installed";
}

// Reports the first obstacle it meets, not all of them, so a second reason may show up once the
// first is gone.
std::string XTools::missing_for_heads() const {
    if (xorg.empty()) return "Xorg not installed";
    if (access(kDummyDriver, R_OK) != 0) return "Xorg's dummy video driver not installed";
    // Xorg reads a configuration of the caller's own only when run by root.
    if (geteuid() != 0) return "Xorg with a configuration of its own needs root";
    return "";
}

namespace {

// The server writes the number of the display it took to this pipe once it
// accepts connections.
std::string read_display_number(int fd, std::chrono::milliseconds timeout) {
    std::string number;
    // One deadline for the whole number: the time left is worked out again for each byte, so a
    // slow writer cannot stretch the wait beyond `timeout`.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        // Less than a millisecond left is cut to 0 and counts as over. A negative value must not
        // reach poll, which would take it as no time limit.
        if (left.count() <= 0) return "";
        pollfd readable{fd, POLLIN, 0};
        if (poll(&readable, 1, static_cast<int>(left.count())) <= 0) return "";
        char c = 0;
        // Takes one byte, as poll promises no more than that without blocking. End of file returns
        // 0 here, so a server that dies early ends the wait at once with the same empty string as
        // a timeout.
        if (read(fd, &c, 1) != 1) return "";
        if (c == '\n') return number;
        number += c;
    }
}

// A complete environment entry, name included, since it is put as it stands into the lists given
// to the server and the tools.
constexpr const char* kToolPath = "PATH=/usr/local/bin:/usr/bin:/bin";

// X errors (a window gone between two requests) are expected here; the
// default handler would end the test process.
int ignore_x_error(Display*, XErrorEvent*) {
    // Xlib ignores this value. The failure shows in the call that waited for the reply, which
    // returns zero or null.
    return 0;
}

// A mode line for `head`: a blanking of a fifth of the picture across and
// a twentieth down, the pixel clock (in whole kilohertz, as Xorg keeps it)
// giving the refresh rate.
std::string mode_line(const std::string& name, const Head& head) {
    // Adding 7 before dividing rounds the total up to a multiple of 8. For 720x400 at 70 Hz: (720
    // + 144 + 7) / 8 * 8 = 864 across and 400 + 20 + 3 = 423 down.
    const int h_total = (head.width + head.width / 5 + 7) / 8 * 8;
    const int v_total = head.height + head.height / 20 + 3;
    // Widened to long before multiplying, and 500 added to round to the nearest kilohertz: 864 *
    // 423 * 70 = 25583040 Hz becomes 25583.
    const long clock_khz = (static_cast<long>(h_total) * v_total * head.refresh_hz + 500) / 1000;
    // The sync pulse starts a quarter into the blanking and lasts about another quarter, in steps
    // of 8 pixels: for 720 of 864 it runs from 756 to 756 + 8 * (144 / 32 + 1) = 796.
    const int h_sync = head.width + (h_total - head.width) / 4;
    const int v_sync = head.height + 1;
    std::ostringstream line;
    // The remainder is padded to three digits, as 25083 kHz has to read 25.083 and not 25.83.
    line << "Modeline \"" << name << "\" " << clock_khz / 1000 << "." << std::setw(3)
         << std::setfill('0') << clock_khz % 1000 << " " << head.width << " " << h_sync << " "
         << h_sync + 8 * ((h_total - head.width) / 32 + 1) << " " << h_total << " " << head.height
         << " " << v_sync << " " << v_sync + 3 << " " << v_total;
    return line.str();
}

// The dummy driver's outputs DUMMY0, DUMMY1, ... each get a monitor of
// their own, forced on, at their place; no input devices beyond the core
// ones (the keys come through XTEST).
std::string xorg_configuration(const std::vector<Head>& heads, int width, int height) {
    std::ostringstream conf;
    conf << "Section \"ServerFlags\"\n"
            "  Option \"AutoAddDevices\" \"false\"\n"
            "  Option \"AutoEnableDevices\" \"false\"\n"
            "  Option \"DontVTSwitch\" \"true\"\n"
            "EndSection\n";
    int x = 0;
    for (size_t i = 0; i < heads.size(); ++i) {
        // The same name serves as the monitor's identifier, its mode's name and the value of the
        // device's Monitor-DUMMY option below; the three have to agree for the output to run this
        // mode.
        const std::string name = "head" + std::to_string(i);
        // The sync ranges are wide on purpose: Xorg drops modes outside what the monitor section
        // allows.
        conf << "Section \"Monitor\"\n"
             << "  Identifier \"" << name << "\"\n"
             << "  HorizSync 1-1000\n  VertRefresh 1-1000\n"
             << "  " << mode_line(name, heads[i]) << "\n"
             << "  Option \"PreferredMode\" \"" << name << "\"\n"
             << "  Option \"Position\" \"" << x << " 0\"\n"
             << "  Option \"Enable\" \"true\"\n"
             << "EndSection\n";
        x += heads[i].width;
    }
    // VideoRam is in kilobytes: 4 bytes a pixel plus a spare megabyte. For 1440x400 that is
    // 2304000 / 1024 + 1024 = 3274.
    conf << "Section \"Device\"\n"
            "  Identifier \"dummy\"\n"
            "  Driver \"dummy\"\n"
         << "  VideoRam " << static_cast<long>(width) * height * 4 / 1024 + 1024 << "\n";
    for (size_t i = 0; i < heads.size(); ++i)
        conf << "  Option \"Monitor-DUMMY" << i << "\" \"head" << i << "\"\n";
    // Virtual is the size of the whole screen and has to hold all heads side by side, so the
    // caller passes the sum of the widths and the largest height.
    conf << "EndSection\n"
            "Section \"Screen\"\n"
            "  Identifier \"screen\"\n"
            "  Device \"dummy\"\n"
            "  DefaultDepth 24\n"
            "  SubSection \"Display\"\n"
            "    Depth 24\n"
         << "    Virtual " << width << " " << height << "\n"
         << "  EndSubSection\n"
            "EndSection\n";
    return conf.str();
}

}  // namespace

// One screen with a single head that covers it. The extra arguments go last, after the ones this
// class depends on.
XServer::XServer(const XTools& tools, int width, int height, const std::string& scratch_dir,
                 const std::vector<std::string>& extra_arguments)
    : tools_(tools),
      width_(width),
      height_(height),
      scratch_dir_(scratch_dir),
      heads_{{0, 0, width, height}} {
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    // The 3 is a descriptor number in the child, so the write end of the pipe that start hands
    // over has to arrive there as 3. With -noreset the server keeps its state when the last client
    // leaves; otherwise it would reset.
    std::vector<std::string> argv = {tools.xvfb, "-displayfd", "3",   "-screen", "0",
                                     screen,     "-nolisten",  "tcp", "-noreset"};
    argv.insert(argv.end(), extra_arguments.begin(), extra_arguments.end());
    start(argv, "xvfb.log");
}

// Lays the heads out in a row from the left, tops aligned. Heads of 720x400 and 800x600 stand at x
// 0 and 720 on a screen of 1520x600.
XServer::XServer(const XTools& tools, const std::vector<Head>& heads,
                 const std::string& scratch_dir)
    : tools_(tools), width_(0), height_(0), scratch_dir_(scratch_dir) {
    for (const Head& head : heads) {
        // Uses width_ as the sum of the heads before this one, so it must come before the
        // addition.
        heads_.push_back({width_, 0, head.width, head.height});
        width_ += head.width;
        height_ = std::max(height_, head.height);
    }
    const std::string config = scratch_dir + "/xorg.conf";
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // server reads it.
    std::ofstream(config) << xorg_configuration(heads, width_, height_);
    // An empty folder of configuration snippets, so the system's are not read.
    const std::string snippets = scratch_dir + "/xorg.conf.d";
    mkdir(snippets.c_str(), 0755);
    // It shares the console it was started from and never switches it: on a
    // machine with a real console the tests leave it alone.
    start({tools.xorg, "-displayfd", "3", "-config", config, "-configdir", snippets, "-logfile",
           scratch_dir + "/xorg.log", "-sharevts", "-novtswitch", "-nolisten", "tcp", "-noreset",
           "-br"},
          "xorg.out");
}

// Leaves an object with no process and no connection, which the destructor copes with;
// separate_screens fills in the rest.
XServer::XServer(const XTools& tools, const std::string& scratch_dir)
    : tools_(tools), width_(0), height_(0), scratch_dir_(scratch_dir) {}

// Unlike heads, which share one root window, each of these screens has a root of its own. The
// connection's default is screen 0, so the size and heads_ describe that one alone.
std::unique_ptr<XServer> XServer::separate_screens(const XTools& tools,
                                                   const std::vector<Head>& screens,
                                                   const std::string& scratch_dir) {
    std::unique_ptr<XServer> server(new XServer(tools, scratch_dir));
    std::vector<std::string> argv = {tools.xvfb, "-displayfd", "3", "-nolisten", "tcp", "-noreset"};
    for (size_t i = 0; i < screens.size(); ++i) {
        // Screens of 720x400 and 800x600 give "-screen 0 720x400x24 -screen 1 800x600x24".
        argv.insert(argv.end(), {"-screen", std::to_string(i),
                                 std::to_string(screens[i].width) + "x" +
                                     std::to_string(screens[i].height) + "x24"});
    }
    // at() throws std::out_of_range for an empty list, before a process is started.
    server->width_ = screens.at(0).width;
    server->height_ = screens.at(0).height;
    server->heads_ = {{0, 0, server->width_, server->height_}};
    server->start(argv, "xvfb.log");
    return server;
}

// The common last step of construction; the size and heads are already set. A throw out of a
// constructor skips ~XServer and leaves the child to server_'s own destructor, while in
// separate_screens the object is complete and ~XServer does run.
void XServer::start(const std::vector<std::string>& argv, const std::string& log_name) {
    int pipe_fds[2];
    if (pipe(pipe_fds) != 0) throw std::runtime_error("pipe failed");
    server_ = std::make_unique<ChildProcess>(ChildProcess::Options{
        argv, {kToolPath}, "/dev/null", scratch_dir_ + "/" + log_name, pipe_fds[1]});
    // The parent's copy of the write end must go once the child has its own. While it stays open,
    // a server that exits early causes no end of file and the read below waits out its 20 seconds.
    close(pipe_fds[1]);
    const std::string number = read_display_number(pipe_fds[0], std::chrono::seconds{20});
    close(pipe_fds[0]);
    // Without a slash rfind gives npos, and npos + 1 wraps to 0, which keeps the whole name.
    const std::string name = argv.front().substr(argv.front().rfind('/') + 1);
    if (number.empty()) throw std::runtime_error(name + " did not start (see " + log_name + ")");
    display_ = ":" + number;
    connection_ = XOpenDisplay(display_.c_str());
    if (connection_ == nullptr)
        throw std::runtime_error("cannot connect to " + name + " on " + display_);
    // This handler holds for the whole process, so it covers other Xlib connections of the test as
    // well.
    XSetErrorHandler(&ignore_x_error);
}

XServer::~XServer() {
    // The connection has to close while the server still runs: XCloseDisplay talks to it, and Xlib
    // ends the process when a connection turns out to be broken.
    if (connection_ != nullptr) XCloseDisplay(connection_);
    if (server_) {
        server_->send(SIGTERM);
        server_->wait_for(std::chrono::seconds{5});
    }
}

std::vector<std::string> XServer::tool_environment() const {
    return {"DISPLAY=" + display_, kToolPath};
}

namespace {

std::vector<Window> children_of(Display* display, Window window) {
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    std::vector<Window> windows;
    // A window that is gone gives 0 and so an empty list. One without children gives a null
    // pointer and a count of 0, an empty range.
    if (XQueryTree(display, window, &root, &parent, &children, &count) != 0) {
        windows.assign(children, children + count);
        if (children != nullptr) XFree(children);
    }
    return windows;
}

// The items of the 32-bit property `name` of `window` of `type` (Atom,
// Window and CARDINAL all come as longs from Xlib), at most `length`;
// empty without one.
std::vector<unsigned long> property_of(Display* display, Window window, const char* name, Atom type,
                                       long length) {
    Atom got_type = 0;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::vector<unsigned long> values;
    // A missing property comes back with format 0, one of another type with no items; either way
    // the result is empty. `length` counts 32-bit units.
    if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, length, False,
                           type, &got_type, &format, &items, &after, &data) == Success &&
        data != nullptr && format == 32) {
        const auto* longs = reinterpret_cast<const unsigned long*>(data);
        values.assign(longs, longs + items);
    }
    if (data != nullptr) XFree(data);
    return values;
}

// Goes by what the program itself wrote on its window, so a window without the property belongs to
// no one.
bool owned_by(Display* display, Window window, pid_t pid) {
    const auto owner = property_of(display, window, "_NET_WM_PID", XA_CARDINAL, 1);
    return owner.size() == 1 && owner[0] == static_cast<unsigned long>(pid);
}

}  // namespace

// The root's direct children, unmapped ones included. Under a window manager that reparents, these
// are its frames and not the programs' own windows.
std::vector<Window> XServer::top_level_windows() {
    return children_of(connection_, DefaultRootWindow(connection_));
}

Window XServer::topmost_window() {
    // XQueryTree lists the children bottom to top.
    const std::vector<Window> windows = top_level_windows();
    for (auto w = windows.rbegin(); w != windows.rend(); ++w) {
        XWindowAttributes attributes{};
        // Passes over unmapped windows and those destroyed since the list was made. If none is
        // left the result is 0, X's None.
        if (XGetWindowAttributes(connection_, *w, &attributes) != 0 &&
            attributes.map_state == IsViewable)
            return *w;
    }
    return 0;
}

// Not always a window: X also answers None (0) or PointerRoot (1).
Window XServer::focus() {
    Window focused = 0;
    int revert_to = 0;
    XGetInputFocus(connection_, &focused, &revert_to);
    return focused;
}

// Looks at two levels, the top-level window and then its direct children, because a window manager
// may have put the program's window into a frame. The first match from the bottom of the stack
// wins.
std::optional<Window> XServer::window_of(pid_t pid) {
    for (const Window window : top_level_windows()) {
        XWindowAttributes attributes{};
        if (XGetWindowAttributes(connection_, window, &attributes) == 0 ||
            attributes.map_state != IsViewable)
            continue;
        if (owned_by(connection_, window, pid)) return window;
        for (const Window framed : children_of(connection_, window))
            if (owned_by(connection_, framed, pid)) return framed;
    }
    return std::nullopt;
}

std::optional<Window> XServer::wait_for_window_of(pid_t pid, std::chrono::milliseconds timeout) {
    std::optional<Window> window;
    // Each try stores its answer in `window`, so after the last one it holds the window or
    // nothing, and the result of eventually is not needed.
    eventually([&] { return (window = window_of(pid)).has_value(); }, timeout);
    return window;
}

// A window that is gone measures all zeros.
Geometry XServer::geometry(Window window) {
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(connection_, window, &attributes) == 0) return {};
    int x = 0;
    int y = 0;
    Window child = 0;
    // The position in the attributes is relative to the parent, so the window's origin is
    // translated to the root. A window at 5, 20 in a borderless frame at 100, 100 gives 105, 120.
    XTranslateCoordinates(connection_, window, DefaultRootWindow(connection_), 0, 0, &x, &y,
                          &child);
    return {x, y, attributes.width, attributes.height};
}

std::vector<std::string> XServer::states_of(Window window) {
    std::vector<std::string> names;
    for (const unsigned long atom :
         property_of(connection_, window, "_NET_WM_STATE", XA_ATOM, 64)) {
        // An atom the server does not know gives null and is left out.
        if (char* name = XGetAtomName(connection_, atom)) {
            names.emplace_back(name);
            XFree(name);
        }
    }
    return names;
}

std::vector<uint32_t> XServer::cardinals_of(Window window, const std::string& name) {
    // The whole of it: a length in 32-bit units beyond any icon.
    const auto longs = property_of(connection_, window, name.c_str(), XA_CARDINAL, 1L << 24);
    return {longs.begin(), longs.end()};
}

// Goes by the property that an EWMH window manager sets on the root window; one without EWMH
// support counts as none.
bool XServer::window_manager_running() {
    return property_of(connection_, DefaultRootWindow(connection_), "_NET_SUPPORTING_WM_CHECK",
                       XA_WINDOW, 1)
               .size() == 1;
}

// This is only a request: the window stays until its program acts on the message.
void XServer::request_close(Window window) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(connection_, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] =
        static_cast<long>(XInternAtom(connection_, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the event goes to the client that created the window. It is merely
    // queued here, hence the flush.
    XSendEvent(connection_, window, False, NoEventMask, &event);
    XFlush(connection_);
}

// Takes the hidden state out before adding it back, so repeated calls leave it there once and the
// other states stay. It writes the property directly, without asking a window manager.
void XServer::mark_hidden(Window window, bool hidden) {
    const Atom state = XInternAtom(connection_, "_NET_WM_STATE", False);
    const Atom hidden_atom = XInternAtom(connection_, "_NET_WM_STATE_HIDDEN", False);
    std::vector<Atom> atoms;
    for (const unsigned long atom : property_of(connection_, window, "_NET_WM_STATE", XA_ATOM, 64))
        if (atom != hidden_atom) atoms.push_back(atom);
    if (hidden) atoms.push_back(hidden_atom);
    // Format 32 means an array of longs to Xlib, which Atom already is, so the vector passes
    // unconverted.
    XChangeProperty(connection_, window, state, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(atoms.data()),
                    static_cast<int>(atoms.size()));
    XFlush(connection_);
}

bool XServer::pointer_invisible() {
    XFixesCursorImage* image = XFixesGetCursorImage(connection_);
    if (image == nullptr) return false;
    // Widened first, as both sides are unsigned shorts. The pixels lie in the same block as the
    // image, so the check has to finish before XFree.
    const size_t count = size_t{image->width} * image->height;
    // Each pixel is ARGB in an unsigned long.
    const bool invisible = std::all_of(image->pixels, image->pixels + count,
                                       [](unsigned long argb) { return (argb >> 24) == 0; });
    XFree(image);
    return invisible;
}

Screenshot take_screenshot(const XTools& tools, const std::vector<std::string>& environment,
                           const std::string& path, int width, int height) {
    // The "rgb:" prefix makes import write bare bytes without a header, three a pixel. The file's
    // size is therefore the one sign of a wrong shape: 640x480 has to give 921600 bytes.
    const auto status =
        run_tool({tools.import, "-window", "root", "-depth", "8", "rgb:" + path}, environment);
    if (!status || !status->exited() || status->code() != 0)
        throw std::runtime_error("import failed to take a screenshot");
    std::ifstream file(path, std::ios::binary);
    const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(file), {}};
    const size_t count = static_cast<size_t>(width) * height;
    if (bytes.size() != count * 3) throw std::runtime_error("screenshot of the wrong size");
    Screenshot shot{width, height, std::vector<uint32_t>(count)};
    // Bytes 0x12, 0x34, 0x56 become 0x123456.
    for (size_t i = 0; i < count; ++i)
        shot.pixels[i] =
            uint32_t{bytes[3 * i]} << 16 | uint32_t{bytes[3 * i + 1]} << 8 | bytes[3 * i + 2];
    return shot;
}

Screenshot XServer::screenshot() {
    // The root window as large as it is now: a mode switch may have
    // resized the screen.
    Window root = 0;
    int x = 0;
    int y = 0;
    unsigned width = 0;
    unsigned height = 0;
    unsigned border = 0;
    unsigned depth = 0;
    if (XGetGeometry(connection_, DefaultRootWindow(connection_), &root, &x, &y, &width, &height,
                     &border, &depth) == 0) {
        // Falls back on the size the server was started with.
        width = static_cast<unsigned>(width_);
        height = static_cast<unsigned>(height_);
    }
    return take_screenshot(tools_, tool_environment(), scratch_dir_ + "/screen.rgb",
                           static_cast<int>(width), static_cast<int>(height));
}

void XServer::type(const std::vector<std::string>& keys) {
    // Waits 40 milliseconds between keys; the option has to stand before the key names.
    std::vector<std::string> arguments = {"key", "--delay", "40"};
    arguments.insert(arguments.end(), keys.begin(), keys.end());
    xdotool(arguments);
}

// The first argument names the command in the error message, so the list must not be empty.
void XServer::xdotool(const std::vector<std::string>& arguments) {
    std::vector<std::string> argv = {tools_.xdotool};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    const auto status = run_tool(argv, tool_environment());
    if (!status || !status->exited() || status->code() != 0)
        throw std::runtime_error("xdotool " + arguments.front() + " failed");
}

}  // namespace testpat::e2e
