// A private X server, on a display number the server picks itself
// (-displayfd), so that any number of them run side by side with any other
// X server on the machine: Xvfb with one screen or several, or Xorg with
// its dummy video driver and several monitors side by side, each with a
// refresh rate of its own, as a desktop with several displays has. With a
// connection of its own to find, measure and close windows, or without
// one, for a server that is to be killed under its clients (Xlib ends the
// process whose connection's server goes). Screenshots through
// ImageMagick's import, keys through xdotool, as a user's would come.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "testbed/process.h"
#include "testbed/screenshot.h"

// Xlib stays out of the header: its macros (None, Bool, CursorShape, ...)
// would rename the names of the code that includes it.
struct _XDisplay;

namespace testpat::testbed {

// An X window's id, as Xlib's Window.
using Window = unsigned long;

// The tools an X server is driven with; empty where one is missing.
struct XTools {
    std::string xvfb = find_on_path("Xvfb");
    std::string xdotool = find_on_path("xdotool");
    std::string import = find_on_path("import");
    std::string xorg = find_on_path("Xorg");
    // Why Xvfb cannot be driven here, or empty.
    std::string missing() const;
    // Why a server of several monitors cannot run here, or empty.
    std::string missing_for_heads() const;
};

// One monitor of a server with several.
struct Head {
    int width = 0;
    int height = 0;
    int refresh_hz = 60;
};

// Whether the object keeps a connection of its own to the server.
enum class Connection { Kept, Without };

class XServer {
  public:
    // Xvfb with one screen of `width` x `height` at 24 bits (and
    // `extra_arguments`). Throws std::runtime_error when it does not come
    // up. Its log is `scratch_dir`/xvfb.log.
    XServer(const XTools& tools, int width, int height, const std::string& scratch_dir,
            const std::vector<std::string>& extra_arguments = {},
            Connection connection = Connection::Kept);
    // Xorg with the dummy driver and one monitor per head, left to right in
    // this order, tops aligned, and no window manager. Throws
    // std::runtime_error when it does not come up. Needs root.
    XServer(const XTools& tools, const std::vector<Head>& heads, const std::string& scratch_dir);
    // Xvfb with an X screen of its own for each of `screens` (:N.0, :N.1,
    // ...), which no window can move between. The connection and the
    // screenshots are of the first.
    static std::unique_ptr<XServer> separate_screens(const XTools& tools,
                                                     const std::vector<Head>& screens,
                                                     const std::string& scratch_dir);
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    const std::string& display() const { return display_; }
    pid_t pid() const { return server_->pid(); }
    // The environment a program started on this server gets: DISPLAY only.
    std::vector<std::string> environment() const { return {"DISPLAY=" + display_}; }
    // The whole screen as started, and where each monitor is on it.
    Geometry screen() const { return {0, 0, width_, height_}; }
    const std::vector<Geometry>& heads() const { return heads_; }
    // SIGKILL, as a server that crashes.
    void kill();

    // The connection; throws std::logic_error where the object keeps none.
    _XDisplay* connection() const;

    // The mapped top-level window of process `pid`, once it has one (the
    // client's own, inside a window manager's frame where one runs).
    std::optional<Window> window_of(pid_t pid);
    std::optional<Window> wait_for_window_of(
        pid_t pid, std::chrono::milliseconds timeout = std::chrono::seconds{30});
    std::vector<Window> top_level_windows();
    // The mapped top-level window above all others, or 0.
    Window topmost_window();
    // The window that has the keyboard focus (0 for none, 1 for the
    // pointer's root, as X has it).
    Window focus();
    Geometry geometry(Window window);
    // The names in the window's _NET_WM_STATE, e.g. _NET_WM_STATE_FULLSCREEN.
    std::vector<std::string> states_of(Window window);
    // The 32-bit items of the window's CARDINAL property `name`, such as
    // _NET_WM_ICON; empty without one.
    std::vector<uint32_t> cardinals_of(Window window, const std::string& name);
    // Whether a window manager has said it runs (_NET_SUPPORTING_WM_CHECK).
    bool window_manager_running();
    // What a window manager sends when the user closes the window.
    void request_close(Window window);
    // What a compositing window manager does when the user minimises a
    // window, and restores it: the window stays mapped, marked hidden.
    void mark_hidden(Window window, bool hidden);
    // Whether the pointer over the screen shows nothing.
    bool pointer_invisible();

    // The whole root window, at the size it has now (at the size it was
    // started with, without a connection).
    Screenshot screenshot();
    // xdotool key names, typed one after another.
    void type(const std::vector<std::string>& keys);
    // Any other xdotool command, e.g. {"windowclose", id}.
    void xdotool(const std::vector<std::string>& arguments);

  private:
    XServer(const XTools& tools, const std::string& scratch_dir);
    void start(const std::vector<std::string>& argv, const std::string& log_name,
               Connection connection);
    std::vector<std::string> tool_environment() const;

    XTools tools_;
    int width_;
    int height_;
    std::string scratch_dir_;
    std::vector<Geometry> heads_;
    std::unique_ptr<Process> server_;
    std::string display_;
    _XDisplay* connection_ = nullptr;
};

}  // namespace testpat::testbed
