// A private sway on wlroots' headless backend for a test: one or more
// outputs of given sizes and refresh rates, side by side, drawn by the
// pixman renderer, no input devices but the test's own; screenshots with
// grim, the compositor driven with swaymsg. Also weston's headless backend,
// which has no seat at all.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "child_process.h"
#include "desktop.h"
#include "input_devices_client.h"
#include "ppm_file.h"

namespace testpat::e2e {

// The tools the tests drive Wayland compositors with; empty where missing.
struct WaylandTools {
    std::string sway = find_on_path("sway");
    std::string swaymsg = find_on_path("swaymsg");
    std::string grim = find_on_path("grim");
    std::string weston = find_on_path("weston");
    // Why the sway tests cannot run here, or empty.
    std::string missing() const;
    std::string missing_weston() const;
};

class SwayHeadless final : public WaylandDesktop {
  public:
    // Outputs HEADLESS-1, HEADLESS-2, ... left to right, tops aligned.
    // Throws std::runtime_error when sway does not come up with them.
    SwayHeadless(const WaylandTools& tools, const std::vector<Output>& outputs,
                 const std::string& scratch_dir);
    ~SwayHeadless() override;

    static std::string output_name(int index) { return "HEADLESS-" + std::to_string(index + 1); }
    Geometry layout() const;

    // The whole layout, or one output.
    Screenshot screenshot(std::optional<int> output = std::nullopt, bool with_pointer = false);
    // An IPC command ("workspace 2", "[pid=12] kill"); throws when sway
    // refuses it.
    void command(const std::string& command);
    // The reply to `swaymsg -t <type>` (get_tree, get_outputs, ...), JSON.
    std::string query(const std::string& type);

    InputDevices& input() { return *input_; }

    std::string name() const override { return "sway"; }
    Screenshot screenshot_of(int output) override { return screenshot(output); }
    void type(const std::vector<std::string>& keys) override { input_->type(keys); }
    void set_scale(int output, double scale) override;
    void kill_compositor() override;

  private:
    std::vector<std::string> tool_environment() const;

    WaylandTools tools_;
    std::string scratch_dir_;
    std::unique_ptr<ChildProcess> sway_;
    std::string ipc_socket_;
    std::unique_ptr<InputDevices> input_;
    int shots_ = 0;
};

// weston --backend=headless-backend.so: a compositor with outputs and a
// shell but no seat.
class WestonHeadless final : public WaylandCompositor {
  public:
    WestonHeadless(const WaylandTools& tools, const std::string& scratch_dir);

  private:
    std::unique_ptr<ChildProcess> weston_;
};

// A compositor as a client sees it through wayland_global_filter: the same
// compositor less the `hidden` globals, on a socket of its own beside the
// compositor's.
class FilteredCompositor {
  public:
    // Throws std::runtime_error when the filter does not come up.
    FilteredCompositor(const WaylandCompositor& compositor, const std::vector<std::string>& hidden,
                       const std::string& log_path);
    ~FilteredCompositor();
    // XDG_RUNTIME_DIR and WAYLAND_DISPLAY.
    std::vector<std::string> environment() const;

  private:
    std::string runtime_dir_;
    std::string socket_name_;
    std::unique_ptr<ChildProcess> filter_;
};

// The first object of `json` that holds "pid": `pid`: the text from its
// opening brace to its closing one, or empty. Enough for sway's trees.
std::string json_object_with_pid(const std::string& json, pid_t pid);
// The number after "`key`": in `object`, at its own level; nullopt if none.
std::optional<long> json_number(const std::string& object, const std::string& key);
// The object after "`key`": in `object`, at its own level, or empty.
std::string json_object(const std::string& object, const std::string& key);

}  // namespace testpat::e2e
