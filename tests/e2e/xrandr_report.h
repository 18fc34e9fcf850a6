// What xrandr says about an X server's outputs: the screen's size and, for
// each connected output, where it stands and the mode it runs, with the
// timings, sync polarities and refresh as `xrandr --verbose` prints them.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "testbed/x_server.h"
#include "testbed_names.h"

namespace testpat::e2e {

struct XrandrMode {
    std::string name;
    double clock_mhz = 0;
    std::vector<std::string> flags;  // e.g. "-HSync", "+VSync"
    int h[4] = {};                   // width, sync start, sync end, total
    int v[4] = {};                   // height, sync start, sync end, total
    std::string refresh;             // as printed, e.g. "70.09"
    friend void PrintTo(const XrandrMode& m, std::ostream* out) {
        *out << m.name << " " << m.h[0] << "x" << m.v[0] << " at " << m.refresh << " Hz";
    }
};

struct XrandrOutput {
    std::string name;
    Geometry at;
    std::optional<XrandrMode> current;
};

struct XrandrReport {
    int screen_width = 0;
    int screen_height = 0;
    std::vector<XrandrOutput> outputs;  // connected ones with a mode
    std::string text;                   // everything xrandr printed
};

// Runs `xrandr --verbose` on the server; nullopt when it fails.
std::optional<XrandrReport> xrandr_report(const XServer& x, const std::string& scratch_dir);

// How the outputs run in `after` unlike in `before`: the screen's size,
// the outputs there, and each one's place and mode (name, timings,
// refresh). Empty when they run alike.
std::string configuration_difference(const XrandrReport& before, const XrandrReport& after);

// Whether xrandr is installed.
bool have_xrandr();

}  // namespace testpat::e2e
