#include "testbed/wayland/wayland_desktop.h"

#include <cstdio>
#include <stdexcept>

#include "testbed/eventually.h"
#include "testbed/wayland/gnome_shell_headless.h"
#include "testbed/wayland/kwin_headless.h"
#include "testbed/wayland/sway_headless.h"

namespace testpat::testbed {

void WaylandDesktop::await_outputs(Process& compositor, const std::string& log,
                                   std::chrono::milliseconds timeout) {
    for (size_t i = 0; i < outputs_.size(); ++i) {
        bool at_its_size = false;
        eventually(
            [&] {
                try {
                    const Screenshot shot = screenshot_of(static_cast<int>(i));
                    at_its_size =
                        shot.width == outputs_[i].width && shot.height == outputs_[i].height;
                } catch (const std::runtime_error&) {
                }
                return at_its_size || !compositor.running();
            },
            timeout);
        if (!at_its_size)
            throw std::runtime_error(name() + " did not set up output " + std::to_string(i + 1) +
                                     ": " + read_file(log));
    }
}

std::string scale_text(double scale) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", scale);
    return text;
}

std::vector<std::string> desktop_names() {
    return {"sway", "kwin", "gnome-shell"};
}

std::string desktop_missing(const std::string& name) {
    if (name == "sway") return WaylandTools().missing();
    if (name == "kwin") return KwinHeadless::missing();
    if (name == "gnome-shell") return GnomeShellHeadless::missing();
    if (name == "mutter") return GnomeShellHeadless::missing(GnomeShellHeadless::Shell::BareMutter);
    return "no desktop " + name;
}

std::unique_ptr<WaylandDesktop> start_desktop(const std::string& name,
                                              const std::vector<Output>& outputs,
                                              const std::string& scratch_dir) {
    if (name == "sway") return std::make_unique<SwayHeadless>(WaylandTools(), outputs, scratch_dir);
    if (name == "kwin") return std::make_unique<KwinHeadless>(outputs, scratch_dir);
    if (name == "gnome-shell") return std::make_unique<GnomeShellHeadless>(outputs, scratch_dir);
    if (name == "mutter")
        return std::make_unique<GnomeShellHeadless>(outputs, scratch_dir,
                                                    GnomeShellHeadless::Shell::BareMutter);
    throw std::runtime_error("no desktop " + name);
}

}  // namespace testpat::testbed
