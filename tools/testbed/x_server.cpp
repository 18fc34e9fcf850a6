/*
 * Starts an X server as a child process, then inspects and drives it in two ways. Each way of
 * constructing a server prepares its sizes and arguments and ends in start(), which learns the
 * display number through a pipe and, unless told otherwise, opens an Xlib connection. Window
 * queries and requests go over that connection and throw without one. Screenshots and keys go
 * through separate programs that need only the display's name, so they work either way. Windows
 * can vanish between two requests, so X errors are ignored and the queries check what each call
 * returns.
 */
#include "testbed/x_server.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xfixes.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "testbed/eventually.h"
#include "testbed/read_line.h"
#include "testbed/xorg_dummy_config.h"

namespace testpat::testbed {

namespace {

constexpr const char* kDummyDriver = "/usr/lib/xorg/modules/drivers/dummy_drv.so";
constexpr const char* kToolPath = "PATH=/usr/local/bin:/usr/bin:/bin";
// Long enough for a server started on the busiest machine.
constexpr std::chrono::seconds kServerStart{30};

// X errors (a window gone between two requests) are expected here; Xlib's
// own handler would end the process.
int ignore_x_error(Display*, XErrorEvent*) {
    // Xlib ignores this value. The failed request shows up in the result of the call that made it,
    // such as 0 from XGetWindowAttributes, which is what the callers test.
    return 0;
}

std::string missing_of(const std::vector<std::pair<const char*, std::string>>& tools) {
    std::string names;
    for (const auto& [name, path] : tools)
        if (path.empty()) names += (names.empty() ? "" : ", ") + std::string(name);
    return names.empty() ? "" : names + " not installed";
}

// Width, height and colour depth as Xvfb's -screen takes them: 1280 and 720 give "1280x720x24".
std::string screen_argument(int width, int height) {
    return std::to_string(width) + "x" + std::to_string(height) + "x24";
}

}  // namespace

std::string XTools::missing() const {
    return missing_of({{"Xvfb", xvfb}, {"xdotool", xdotool}, {"import", import}});
}

std::string XTools::missing_for_heads() const {
    if (xorg.empty()) return "Xorg not installed";
    if (access(kDummyDriver, R_OK) != 0) return "Xorg's dummy video driver not installed";
    // Xorg reads a configuration of the caller's own only when run by root.
    if (geteuid() != 0) return "Xorg with a configuration of its own needs root";
    return "";
}

XServer::XServer(const XTools& tools, int width, int height, const std::string& scratch_dir,
                 const std::vector<std::string>& extra_arguments, Connection connection)
    : tools_(tools),
      width_(width),
      height_(height),
      scratch_dir_(scratch_dir),
      heads_{{0, 0, width, height}} {
    // -displayfd 3 makes the server report its display on descriptor 3, where start() counts on
    // the pipe's write end to be. -noreset keeps the server from resetting when its last client
    // leaves, which matters most where this object holds no connection.
    std::vector<std::string> argv = {tools.xvfb,  "-displayfd", "3",
                                     "-screen",   "0",          screen_argument(width, height),
                                     "-nolisten", "tcp",        "-noreset"};
    argv.insert(argv.end(), extra_arguments.begin(), extra_arguments.end());
    start(argv, "xvfb.log", connection);
}

XServer::XServer(const XTools& tools, const std::vector<Head>& heads,
                 const std::string& scratch_dir)
    : tools_(tools), width_(0), height_(0), scratch_dir_(scratch_dir) {
    // width_ doubles as the left edge of the next head, so it must start at 0 and grow only after
    // the head is placed. Heads of 1920x1080 and 1280x1024 land at x 0 and 1920, on a screen of
    // 3200x1080.
    for (const Head& head : heads) {
        heads_.push_back({width_, 0, head.width, head.height});
        width_ += head.width;
        height_ = std::max(height_, head.height);
    }
    const std::string config = scratch_dir + "/xorg.conf";
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the server reads it.
    std::ofstream(config) << xorg_dummy_configuration(heads, width_, height_);
    // An empty folder of configuration snippets, so the system's are not read.
    const std::string snippets = scratch_dir + "/xorg.conf.d";
    mkdir(snippets.c_str(), 0755);
    // It shares the console it was started from and never switches it: on a
    // machine with a real console the server leaves it alone.
    start({tools.xorg, "-displayfd", "3", "-config", config, "-configdir", snippets, "-logfile",
           scratch_dir + "/xorg.log", "-sharevts", "-novtswitch", "-nolisten", "tcp", "-noreset",
           "-br"},
          "xorg.out", Connection::Kept);
}

// Starts nothing: separate_screens() fills in the sizes and calls start() itself.
XServer::XServer(const XTools& tools, const std::string& scratch_dir)
    : tools_(tools), width_(0), height_(0), scratch_dir_(scratch_dir) {}

std::unique_ptr<XServer> XServer::separate_screens(const XTools& tools,
                                                   const std::vector<Head>& screens,
                                                   const std::string& scratch_dir) {
    // std::make_unique cannot reach the private constructor.
    std::unique_ptr<XServer> server(new XServer(tools, scratch_dir));
    std::vector<std::string> argv = {tools.xvfb, "-displayfd", "3", "-nolisten", "tcp", "-noreset"};
    // The index is the X screen's number: a second screen of 800x600 adds "-screen 1 800x600x24".
    for (size_t i = 0; i < screens.size(); ++i)
        argv.insert(argv.end(), {"-screen", std::to_string(i),
                                 screen_argument(screens[i].width, screens[i].height)});
    // at() throws std::out_of_range for an empty list, before any server is started.
    server->width_ = screens.at(0).width;
    server->height_ = screens.at(0).height;
    server->heads_ = {{0, 0, server->width_, server->height_}};
    server->start(argv, "xvfb.log", Connection::Kept);
    return server;
}

void XServer::start(const std::vector<std::string>& argv, const std::string& log_name,
                    Connection connection) {
    // The server writes the number of the display it took, and a newline,
    // to this pipe once it accepts connections.
    int pipe_fds[2];
    if (pipe(pipe_fds) != 0) throw std::runtime_error("pipe failed");
    try {
        server_ = std::make_unique<Process>(Process::Options{
            argv, {kToolPath}, "/dev/null", scratch_dir_ + "/" + log_name, pipe_fds[1]});
    } catch (...) {
        // No Process took over, so both ends are closed here before the exception goes on.
        close(pipe_fds[0]);
        close(pipe_fds[1]);
        throw;
    }
    // While this process held a write end, the pipe could not reach end of file, and a server that
    // died early would not be noticed that way.
    close(pipe_fds[1]);
    const std::string number = read_line(pipe_fds[0], kServerStart);
    close(pipe_fds[0]);
    // Only the program's name goes into the messages: "/usr/bin/Xvfb" gives "Xvfb". Without a
    // slash, npos + 1 wraps to 0 and the whole string is kept.
    const std::string name = argv.front().substr(argv.front().rfind('/') + 1);
    if (number.empty())
        throw std::runtime_error(name +
                                 " did not start: " + read_file(scratch_dir_ + "/" + log_name));
    display_ = ":" + number;
    // connection_ stays null, which is what makes connection() throw later.
    if (connection == Connection::Without) return;
    connection_ = XOpenDisplay(display_.c_str());
    if (connection_ == nullptr)
        throw std::runtime_error("cannot connect to " + name + " on " + display_);
    // The handler holds for the whole process, including its connections to other displays.
    XSetErrorHandler(&ignore_x_error);
}

XServer::~XServer() {
    // The connection goes first: Xlib would end this process if it used a connection whose server
    // had gone. server_ is null when separate_screens() fails before the process is made.
    if (connection_ != nullptr) XCloseDisplay(connection_);
    // Let go cleanly, so that it takes its lock file and socket with it.
    if (server_) server_->terminate();
}

void XServer::kill() {
    server_->send(SIGKILL);
    // Waits for the end, for at most 30 seconds, since sending the signal does not itself wait for
    // the process to go.
    server_->wait_for(std::chrono::seconds{30});
}

Display* XServer::connection() const {
    if (connection_ == nullptr)
        throw std::logic_error("no connection of its own to the X server on " + display_);
    return connection_;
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
    // A window that has gone makes this return 0, and the list stays empty. A window without
    // children gives a null array and a count of 0, hence the check before XFree.
    if (XQueryTree(display, window, &root, &parent, &children, &count) != 0) {
        windows.assign(children, children + count);
        if (children != nullptr) XFree(children);
    }
    return windows;
}

// The items of a window's property `name` of `type` (32 bits each, as Xlib
// hands them: unsigned longs), at most `most`; none where it has none.
std::vector<unsigned long> property(Display* display, Window window, const char* name, Atom type,
                                    long most) {
    Atom got_type = 0;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::vector<unsigned long> values;
    // `most` counts 32-bit units, not bytes. A property of another type than `type` yields no
    // items, so it reads like a missing one.
    if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, most, False, type,
                           &got_type, &format, &items, &after, &data) == Success &&
        data != nullptr && format == 32) {
        // Xlib stores each 32-bit item in a whole long, 8 bytes on 64-bit Linux, so reading the
        // data as uint32_t would go wrong.
        const auto* held = reinterpret_cast<const unsigned long*>(data);
        values.assign(held, held + items);
    }
    if (data != nullptr) XFree(data);
    return values;
}

bool owned_by(Display* display, Window window, pid_t pid) {
    // A window without the property gives an empty list and so belongs to nobody.
    const auto owner = property(display, window, "_NET_WM_PID", XA_CARDINAL, 1);
    return owner.size() == 1 && owner.front() == static_cast<unsigned long>(pid);
}

// The atoms of a window's _NET_WM_STATE.
std::vector<Atom> state_atoms(Display* display, Window window) {
    const auto atoms = property(display, window, "_NET_WM_STATE", XA_ATOM, 64);
    return {atoms.begin(), atoms.end()};
}

}  // namespace

std::vector<Window> XServer::top_level_windows() {
    return children_of(connection(), DefaultRootWindow(connection()));
}

Window XServer::topmost_window() {
    // XQueryTree lists the children bottom to top.
    const std::vector<Window> windows = top_level_windows();
    // Walking backwards meets the uppermost window first. Windows that are unmapped or already
    // gone are passed over.
    for (auto w = windows.rbegin(); w != windows.rend(); ++w) {
        XWindowAttributes attributes{};
        if (XGetWindowAttributes(connection(), *w, &attributes) != 0 &&
            attributes.map_state == IsViewable)
            return *w;
    }
    return 0;
}

Window XServer::focus() {
    Window focused = 0;
    int revert_to = 0;
    XGetInputFocus(connection(), &focused, &revert_to);
    return focused;
}

std::optional<Window> XServer::window_of(pid_t pid) {
    Display* display = connection();
    for (const Window window : top_level_windows()) {
        XWindowAttributes attributes{};
        // Gone and unmapped windows are skipped together with whatever they contain.
        if (XGetWindowAttributes(display, window, &attributes) == 0 ||
            attributes.map_state != IsViewable)
            continue;
        // Without a window manager the client's window is itself a child of the root. With one,
        // the root's child is the frame and the client's window is looked for one level below it,
        // no deeper.
        if (owned_by(display, window, pid)) return window;
        for (const Window framed : children_of(display, window))
            if (owned_by(display, framed, pid)) return framed;
    }
    return std::nullopt;
}

std::optional<Window> XServer::wait_for_window_of(pid_t pid, std::chrono::milliseconds timeout) {
    std::optional<Window> window;
    // The predicate stores each result in `window`, so after a timeout it holds the last, empty
    // one.
    eventually([&] { return (window = window_of(pid)).has_value(); }, timeout);
    return window;
}

Geometry XServer::geometry(Window window) {
    Display* display = connection();
    XWindowAttributes attributes{};
    // A window that has gone gives a geometry of zeros.
    if (XGetWindowAttributes(display, window, &attributes) == 0) return {};
    int x = 0;
    int y = 0;
    Window child = 0;
    // The position in the attributes is relative to the parent, which may be a frame, so the
    // window's own origin is translated to the root. A borderless client at 1,20 in a borderless
    // frame at 100,50 gives 101,70.
    XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child);
    return {x, y, attributes.width, attributes.height};
}

std::vector<std::string> XServer::states_of(Window window) {
    std::vector<std::string> names;
    for (const Atom atom : state_atoms(connection(), window)) {
        if (char* name = XGetAtomName(connection(), atom)) {
            names.emplace_back(name);
            XFree(name);
        }
    }
    return names;
}

std::vector<uint32_t> XServer::cardinals_of(Window window, const std::string& name) {
    // The whole of it: a length in 32-bit units beyond any icon.
    const auto longs = property(connection(), window, name.c_str(), XA_CARDINAL, 1L << 24);
    // Each long carries one 32-bit item, so narrowing it to uint32_t loses nothing of the
    // property.
    return {longs.begin(), longs.end()};
}

bool XServer::window_manager_running() {
    Display* display = connection();
    return property(display, DefaultRootWindow(display), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW, 1)
               .size() == 1;
}

void XServer::request_close(Window window) {
    Display* display = connection();
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    // The protocol atom goes in the first item and the timestamp in the second, as WM_PROTOCOLS
    // messages are laid out.
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server sends the event to the client that created the window.
    // It is a request: the window stays until that client acts on it.
    XSendEvent(display, window, False, NoEventMask, &event);
    // Waits until the server has handled the message, not until the client has answered it.
    XSync(display, False);
}

void XServer::mark_hidden(Window window, bool hidden) {
    Display* display = connection();
    const Atom hidden_atom = XInternAtom(display, "_NET_WM_STATE_HIDDEN", False);
    std::vector<Atom> atoms = state_atoms(display, window);
    // Taking the atom out first keeps the property free of duplicates when a window is hidden
    // twice, and is all that restoring needs. The window's other states are written back as they
    // were.
    atoms.erase(std::remove(atoms.begin(), atoms.end(), hidden_atom), atoms.end());
    if (hidden) atoms.push_back(hidden_atom);
    // Format 32 makes Xlib read an array of longs, which is what a vector of Atom holds.
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_STATE", False), XA_ATOM, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(atoms.data()),
                    static_cast<int>(atoms.size()));
    XFlush(display);
}

bool XServer::pointer_invisible() {
    XFixesCursorImage* image = XFixesGetCursorImage(connection());
    // Without an image nothing is known, and the answer is false.
    if (image == nullptr) return false;
    const size_t count = size_t{image->width} * image->height;
    // Each pixel is ARGB in an unsigned long.
    const bool invisible = std::all_of(image->pixels, image->pixels + count,
                                       [](unsigned long argb) { return (argb >> 24) == 0; });
    // The pixels lie in the same block as the image, so this one call frees both, and `invisible`
    // has to be worked out before it.
    XFree(image);
    return invisible;
}

Screenshot XServer::screenshot() {
    // The root window as large as it is now: a mode switch may have
    // resized the screen.
    unsigned width = static_cast<unsigned>(width_);
    unsigned height = static_cast<unsigned>(height_);
    // This tests the member because connection() would throw. Without a connection, or when the
    // query fails, the size from the start is used.
    if (connection_ != nullptr) {
        Window root = 0;
        int x = 0;
        int y = 0;
        unsigned border = 0;
        unsigned depth = 0;
        unsigned now_width = 0;
        unsigned now_height = 0;
        if (XGetGeometry(connection_, DefaultRootWindow(connection_), &root, &x, &y, &now_width,
                         &now_height, &border, &depth) != 0) {
            width = now_width;
            height = now_height;
        }
    }
    // The raw format has no header, so read_rgb() must be told the size. Each screenshot
    // overwrites the one before it.
    const std::string path = scratch_dir_ + "/screen.rgb";
    const auto status = run_tool({tools_.import, "-window", "root", "-depth", "8", "rgb:" + path},
                                 tool_environment());
    if (!status || !status->exited() || status->code() != 0)
        throw std::runtime_error("import failed to take a screenshot");
    return read_rgb(path, static_cast<int>(width), static_cast<int>(height));
}

void XServer::type(const std::vector<std::string>& keys) {
    // The delay is 40 milliseconds between keys.
    std::vector<std::string> arguments = {"key", "--delay", "40"};
    arguments.insert(arguments.end(), keys.begin(), keys.end());
    xdotool(arguments);
}

void XServer::xdotool(const std::vector<std::string>& arguments) {
    std::vector<std::string> argv = {tools_.xdotool};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    const auto status = run_tool(argv, tool_environment());
    // A tool that gave no status, was ended by a signal or returned a code other than 0 counts as
    // failed. The message names the first argument, so `arguments` must not be empty.
    if (!status || !status->exited() || status->code() != 0)
        throw std::runtime_error("xdotool " + arguments.front() + " failed");
}

}  // namespace testpat::testbed
