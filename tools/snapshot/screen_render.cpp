/*
 * Runs the program on a headless host with scripted keys and hands over the frames it presents.
 * Host setup comes first: keys, observer and frame limit are all in place before the machine runs,
 * and the run blocks until it ends. The single-picture function is built on the visiting one and
 * keeps just the frame it was asked for.
 */
#include "screen_render.h"

#include "console/standard_output.h"
#include "host/headless/headless_host.h"
#include "program_run.h"
#include "runtime/machine.h"

namespace testpat::tools {

void render_screens(const std::vector<ScriptedKey>& keys, uint64_t last, const FrameVisit& visit) {
    platform::host::HeadlessHost host;
    for (const auto& scripted : keys)
        host.type_at(scripted.frame, scripted.key);
    host.observe([&](uint64_t shown_frame, const platform::host::PresentRequest& shown) {
        // Lowering the limit to the frame just shown is how a visit that returns true stops the
        // run.
        if (visit(shown_frame, shown)) host.set_frame_limit(shown_frame);
    });
    host.set_frame_limit(last);
    host.close_when_script_ends(false);
    // As started from a terminal: standard output is the console.
    platform::runtime::Machine machine(host, platform::console::StandardOutput::console());
    testpat::harness::run_testpat(machine);
}

std::optional<platform::vga::Frame> render_screen(const std::vector<ScriptedKey>& keys,
                                                  uint64_t frame, std::string& error) {
    platform::vga::Frame picture;
    render_screens(keys, frame,
                   [&](uint64_t shown_frame, const platform::host::PresentRequest& shown) {
                       if (shown_frame == frame) shown.scan_into(picture);
                       return false;
                   });
    // No visit matched the frame number, so nothing was scanned into the picture.
    if (picture.pixels.empty()) {
        error = "the program ended before frame " + std::to_string(frame);
        return std::nullopt;
    }
    return picture;
}

}  // namespace testpat::tools
