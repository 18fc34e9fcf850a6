// A private X server for a test: Xvfb on a display number nobody else uses,
// and a connection to it to find, measure and close windows, take
// screenshots and type keys as a user would.
#pragma once

#include <X11/Xlib.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "child_process.h"

namespace testpat::e2e {

// The tools the tests drive the X server with; empty where one is missing.
struct XTools {
    std::string xvfb = find_on_path("Xvfb");
    std::string xdotool = find_on_path("xdotool");
    std::string import = find_on_path("import");
    // Why the tests cannot run here, or empty.
    std::string missing() const;
};

struct Geometry {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const Geometry&) const = default;
    friend void PrintTo(const Geometry& g, std::ostream* out) {
        *out << g.width << "x" << g.height << "+" << g.x << "+" << g.y;
    }
};

// A screenshot as 0xRRGGBB pixels.
struct Screenshot {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
    uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

class XServer {
  public:
    // Starts Xvfb with one screen of `width` x `height` at 24 bits and
    // connects to it. Throws std::runtime_error when it does not come up.
    XServer(const XTools& tools, int width, int height, const std::string& scratch_dir);
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    const std::string& display() const { return display_; }
    // The environment a program started on this server gets: DISPLAY only.
    std::vector<std::string> environment() const { return {"DISPLAY=" + display_}; }

    // The mapped top-level window of process `pid`, once it has one.
    std::optional<Window> window_of(pid_t pid);
    std::optional<Window> wait_for_window_of(pid_t pid, std::chrono::milliseconds timeout);
    std::vector<Window> top_level_windows();
    Geometry geometry(Window window);
    // What a window manager sends when the user closes the window.
    void request_close(Window window);

    Screenshot screenshot();
    // xdotool key names, typed one after another.
    void type(const std::vector<std::string>& keys);
    // Any other xdotool command, e.g. {"windowclose", id}.
    void xdotool(const std::vector<std::string>& arguments);

  private:
    std::vector<std::string> tool_environment() const;

    XTools tools_;
    int width_;
    int height_;
    std::string scratch_dir_;
    std::unique_ptr<ChildProcess> xvfb_;
    std::string display_;
    Display* connection_ = nullptr;
};

}  // namespace testpat::e2e
