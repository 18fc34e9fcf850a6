/*
 * Picks a desktop by name, starts it, and holds it back until its outputs can be captured.
 * start_desktop() and desktop_missing() take the same four names, so a new desktop needs a branch
 * in both. await_outputs() serves the derived classes: it goes through outputs_, which must be
 * filled before the call, and asks the derived screenshot_of() for each.
 */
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
        // The timeout starts anew for each output, so two outputs at 30 seconds each may take up
        // to a minute in all.
        eventually(
            [&] {
                // A screenshot that fails with a runtime_error counts as not there yet and is
                // tried again; an exception of another kind would end the wait.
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
    // %g drops trailing zeros, which std::to_string would keep: 2.0 gives "2", not "2.000000".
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

namespace {

// Now and then, on a busy machine, gnome-shell hangs in its own start: its
// bus stops answering for minutes while shells started beside it come up
// in seconds. One that has not come up in a third of the deadline is
// started again, once, and the log says so.
std::unique_ptr<WaylandDesktop> start_gnome(const std::vector<Output>& outputs,
                                            const std::string& scratch_dir,
                                            GnomeShellHeadless::Shell shell) {
    try {
        // A third of 180 seconds is 60. When the constructor throws, the members it had built are
        // destroyed before the handler runs, so they are gone by the second start.
        return std::make_unique<GnomeShellHeadless>(outputs, scratch_dir, shell, kDesktopStart / 3);
    } catch (const std::runtime_error& e) {
        std::fprintf(stderr, "%s\n(started again)\n", e.what());
    }
    // A failure here is not caught and reaches the caller of start_desktop().
    return std::make_unique<GnomeShellHeadless>(outputs, scratch_dir, shell);
}

}  // namespace

std::unique_ptr<WaylandDesktop> start_desktop(const std::string& name,
                                              const std::vector<Output>& outputs,
                                              const std::string& scratch_dir) {
    if (name == "sway") return std::make_unique<SwayHeadless>(WaylandTools(), outputs, scratch_dir);
    if (name == "kwin") return std::make_unique<KwinHeadless>(outputs, scratch_dir);
    if (name == "gnome-shell")
        return start_gnome(outputs, scratch_dir, GnomeShellHeadless::Shell::Gnome);
    if (name == "mutter")
        return start_gnome(outputs, scratch_dir, GnomeShellHeadless::Shell::BareMutter);
    throw std::runtime_error("no desktop " + name);
}

}  // namespace testpat::testbed
