/*
 * Writes a configuration for sway, starts it, and waits in turn for its Wayland socket, its IPC
 * socket and its outputs before plugging in the input devices. After that, each screenshot,
 * command or query runs a short-lived tool, grim or swaymsg, with the environment from
 * tool_environment(), and a tool that fails becomes an exception. The functions at the end pick
 * single values out of the JSON that query() returns, by scanning the text without building a
 * tree.
 */
#include "testbed/wayland/sway_headless.h"

#include <unistd.h>

#include <csignal>
#include <sstream>
#include <stdexcept>

#include "testbed/eventually.h"

namespace testpat::testbed {
namespace {

using namespace std::chrono_literals;

std::string sway_config(const std::vector<Output>& outputs) {
    std::ostringstream config;
    // No X server, no bar or wallpaper, no key bindings: every key reaches
    // the client, as on a desktop where none of the program's keys is
    // bound.
    config << "xwayland disable\n";
    // Positions add up the widths before: outputs 1920 and 1280 wide start at 0 and 1920. The
    // constructor does the same sum for outputs_, and the two have to agree.
    int x = 0;
    for (size_t i = 0; i < outputs.size(); ++i) {
        const Output& o = outputs[i];
        config << "output " << SwayHeadless::output_name(static_cast<int>(i)) << " mode " << o.width
               << "x" << o.height << "@" << o.refresh_hz << "Hz position " << x << " 0\n";
        x += o.width;
    }
    return config.str();
}

}  // namespace

SwayHeadless::SwayHeadless(const WaylandTools& tools, const std::vector<Output>& outputs,
                           const std::string& scratch_dir)
    : tools_(tools), scratch_dir_(scratch_dir) {
    int x = 0;
    for (const Output& o : outputs) {
        outputs_.push_back({x, 0, o.width, o.height});
        x += o.width;
    }
    const std::string config = home_.write_file("sway.config", sway_config(outputs));
    const std::string log = scratch_dir + "/sway.log";
    sway_ = std::make_unique<Process>(Process::Options{
        {tools.sway, "--config", config},
        {"XDG_RUNTIME_DIR=" + home_.runtime_dir(), "HOME=" + home_.runtime_dir(),
         "XDG_CACHE_HOME=" + home_.runtime_dir(), "PATH=/usr/bin:/bin", "WLR_BACKENDS=headless",
         "WLR_RENDERER=pixman", "WLR_LIBINPUT_NO_DEVICES=1",
         "WLR_HEADLESS_OUTPUTS=" + std::to_string(outputs.size())},
        "/dev/null",
        log,
        -1,
        home_.account()});
    await_socket(*sway_, log);
    std::vector<std::string> ipc;
    // The lambda stores each listing in ipc, so the last one is still there to test and use after
    // the wait.
    eventually([&] { return !(ipc = sockets_in(home_.runtime_dir(), "sway-ipc.")).empty(); },
               kCompositorStart, 10ms);
    if (ipc.empty())
        throw std::runtime_error("sway did not open its IPC socket: " + read_file(log));
    // Has to be set before any tool runs, as tool_environment() passes it on in SWAYSOCK.
    ipc_socket_ = home_.runtime_dir() + "/" + ipc.front();
    // Up once every output shows at its own size.
    await_outputs(*sway_, log);
    input_ = std::make_unique<InputDevices>(tool_environment(), scratch_dir + "/input.log");
}

void SwayHeadless::set_scale(int output, double scale) {
    command("output " + output_name(output) + " scale " + scale_text(scale));
}

void SwayHeadless::kill_compositor() {
    sway_->send(SIGKILL);
    sway_->wait_for(3s);
}

// The input devices are released while sway still runs.
SwayHeadless::~SwayHeadless() {
    input_.reset();
    sway_->terminate();
}

// The box around all outputs, from their unscaled sizes: 1920x1080 beside 1280x1024 gives
// 3200x1080. Needs at least one output.
Geometry SwayHeadless::layout() const {
    const Geometry& last = outputs_.back();
    int height = 0;
    for (const Geometry& g : outputs_)
        height = std::max(height, g.height);
    return {0, 0, last.x + last.width, height};
}

std::vector<std::string> SwayHeadless::tool_environment() const {
    std::vector<std::string> env = environment();
    env.push_back("SWAYSOCK=" + ipc_socket_);
    return env;
}

Screenshot SwayHeadless::screenshot(std::optional<int> output, bool with_pointer) {
    // Two names in turn, so the previous screenshot's file survives the next one and no more pile
    // up.
    const std::string path = scratch_dir_ + "/shot-" + std::to_string(shots_++ % 2) + ".ppm";
    std::vector<std::string> argv = {tools_.grim, "-t", "ppm"};
    if (with_pointer) argv.push_back("-c");
    if (output) {
        argv.push_back("-o");
        argv.push_back(output_name(*output));
    }
    argv.push_back(path);
    const auto status = run_tool(argv, tool_environment());
    if (!status || !status->exited() || status->code() != 0)
        throw std::runtime_error("grim failed to take a screenshot");
    return read_ppm(path);
}

// swaymsg exits with a non-zero code when sway reports an error for the command, which is what
// becomes the exception.
void SwayHeadless::command(const std::string& command) {
    const auto status = run_tool({tools_.swaymsg, command}, tool_environment());
    if (!status || !status->exited() || status->code() != 0)
        throw std::runtime_error("sway refused \"" + command + "\"");
}

std::string SwayHeadless::query(const std::string& type) {
    const std::string path = scratch_dir_ + "/sway-" + type + ".json";
    // The reply goes to a file named after the type, so asking for the same type again replaces
    // it.
    const auto status = run_tool({tools_.swaymsg, "-r", "-t", type}, tool_environment(), path);
    if (!status || !status->exited() || status->code() != 0)
        throw std::runtime_error("swaymsg -t " + type + " failed");
    return read_file(path);
}

namespace {

// From `at`, the index just past the object or array that starts there.
size_t skip_nested(const std::string& json, size_t at) {
    // Brackets inside strings do not count, and a backslash skips the character after it so that
    // an escaped quote does not end the string. For {"a":"}"} the result is 9, the full length.
    // Text that ends before the bracket closes gives json.size().
    int depth = 0;
    bool in_string = false;
    for (size_t i = at; i < json.size(); ++i) {
        const char c = json[i];
        if (in_string) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                in_string = false;
        } else if (c == '"') {
            in_string = true;
        } else if (c == '{' || c == '[') {
            ++depth;
        } else if ((c == '}' || c == ']') && --depth == 0) {
            return i + 1;
        }
    }
    return json.size();
}

// Where the value of `key` starts in `object`, among its own members.
std::optional<size_t> member(const std::string& object, const std::string& key) {
    const std::string quoted = "\"" + key + "\"";
    bool in_string = false;
    // Starts at 1 to step over the object's own opening brace, which would otherwise be skipped as
    // a nested value together with everything in it.
    for (size_t i = 1; i < object.size(); ++i) {
        const char c = object[i];
        if (in_string) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                in_string = false;
            continue;
        }
        if (c == '{' || c == '[') {
            // Jumps over the nested value, so its members are not taken for this object's. The
            // loop's own increment makes up for the minus one.
            i = skip_nested(object, i) - 1;
        } else if (c == '"') {
            if (object.compare(i, quoted.size(), quoted) == 0) {
                // In {"pid": 12} the quoted key starts at 1, the colon is at 6, and after the
                // space the value is found at 8.
                size_t value = object.find(':', i + quoted.size());
                if (value == std::string::npos) return std::nullopt;
                ++value;
                while (value < object.size() && object[value] == ' ')
                    ++value;
                return value;
            }
            in_string = true;
        }
    }
    return std::nullopt;
}

}  // namespace

std::string json_object_with_pid(const std::string& json, pid_t pid) {
    // Tries each opening brace in text order, so an outer object comes before those inside it. A
    // parent whose child has the pid does not match, because json_number() looks only at an
    // object's own members.
    for (size_t open = json.find('{'); open != std::string::npos; open = json.find('{', open + 1)) {
        const std::string object = json.substr(open, skip_nested(json, open) - open);
        if (json_number(object, "pid") == pid) return object;
    }
    return "";
}

std::optional<long> json_number(const std::string& object, const std::string& key) {
    const auto at = member(object, key);
    if (!at) return std::nullopt;
    try {
        // stol stops at the first character that is not part of the number, so the text after it
        // does no harm, and 24 characters are enough for any 64-bit value. A value such as null
        // throws invalid_argument and one too large out_of_range, both of them logic_errors.
        return std::stol(object.substr(*at, 24));
    } catch (const std::logic_error&) {
        return std::nullopt;
    }
}

std::string json_object(const std::string& object, const std::string& key) {
    const auto at = member(object, key);
    // A value of another kind, such as null or an array, counts as no object.
    if (!at || *at >= object.size() || object[*at] != '{') return "";
    return object.substr(*at, skip_nested(object, *at) - *at);
}

}  // namespace testpat::testbed
