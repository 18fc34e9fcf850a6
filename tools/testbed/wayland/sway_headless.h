// A private sway on wlroots' headless backend: one or more outputs of given
// sizes and refresh rates, side by side, drawn by the pixman renderer, no
// input devices but a keyboard and a mouse of the caller's (input_devices.h)
// plugged in for its whole life; screenshots with grim, the compositor
// driven with swaymsg.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "testbed/process.h"
#include "testbed/screenshot.h"
#include "testbed/wayland/input_devices.h"
#include "testbed/wayland/wayland_desktop.h"

namespace testpat::testbed {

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
    std::unique_ptr<Process> sway_;
    std::string ipc_socket_;
    std::unique_ptr<InputDevices> input_;
    int shots_ = 0;
};

// The first object of `json` that holds "pid": `pid`: the text from its
// opening brace to its closing one, or empty. Enough for sway's trees.
std::string json_object_with_pid(const std::string& json, pid_t pid);
// The number after "`key`": in `object`, at its own level; nullopt if none.
std::optional<long> json_number(const std::string& object, const std::string& key);
// The object after "`key`": in `object`, at its own level, or empty.
std::string json_object(const std::string& object, const std::string& key);

}  // namespace testpat::testbed
