// Which CRTC a RandR monitor's display can be switched on: one whose
// picture is the whole monitor; tiles, parts of outputs and monitors no
// output shows are refused, naming the outputs.
#include "host/vga_modes/monitor_crtc.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using platform::host::vga_modes::Area;
using platform::host::vga_modes::crtc_of_monitor;
using platform::host::vga_modes::CrtcPicture;
using platform::host::vga_modes::Xid;
using platform::host::x11::RandrMonitor;

const std::map<Xid, std::string> kNames = {
    {10, "DP-1"}, {11, "HDMI-1"}, {20, "DP-2"},  {21, "DP-3"},
    {22, "DP-5"}, {30, "DP-4"},   {40, "VGA-1"}, {41, "DVI-1"},
};

// Two 1920x1080 outputs side by side.
const std::vector<CrtcPicture> kSideBySide = {
    {1, {0, 0, 1920, 1080}, {10}},
    {2, {1920, 0, 1920, 1080}, {11}},
};
// A panel of two 960x1080 tiles, and one of three 640x1080 tiles, each on
// a CRTC of its own, in the server's order (not the tiles').
const std::vector<CrtcPicture> kTwoTiles = {
    {4, {960, 0, 960, 1080}, {21}},
    {3, {0, 0, 960, 1080}, {20}},
};
const std::vector<CrtcPicture> kThreeTiles = {
    {3, {0, 0, 640, 1080}, {20}},
    {4, {640, 0, 640, 1080}, {21}},
    {5, {1280, 0, 640, 1080}, {22}},
};
// One 3840x1080 output.
const std::vector<CrtcPicture> kWide = {{6, {0, 0, 3840, 1080}, {30}}};
// The first of kSideBySide at 720x400 since the monitors were set.
const std::vector<CrtcPicture> kSwitched = {
    {1, {0, 0, 720, 400}, {10}, Area{0, 0, 1920, 1080}},
    {2, {1920, 0, 1920, 1080}, {11}},
};
// Two outputs showing one CRTC's picture.
const std::vector<CrtcPicture> kCloned = {{7, {0, 0, 1024, 768}, {40, 41}}};

TEST(MonitorCrtc, OnlyAMonitorThatIsOneWholeCrtcsPictureIsSwitched) {
    const struct {
        const char* what;
        RandrMonitor monitor;
        int number;
        const std::vector<CrtcPicture>& crtcs;
        Xid crtc;
        const char* why;
    } cases[] = {
        {"an output's own", {0, 0, 1920, 1080, {10}}, 1, kSideBySide, 1, ""},
        {"the second output's own", {1920, 0, 1920, 1080, {11}}, 2, kSideBySide, 2, ""},
        {"two outputs cloned on one CRTC", {0, 0, 1024, 768, {40, 41}}, 1, kCloned, 7, ""},
        {"given no outputs, exactly over one", {0, 0, 1920, 1080, {}}, 3, kSideBySide, 1, ""},
        {"set by hand over an output running a VGA signal since",
         {0, 0, 1920, 1080, {10}},
         1,
         kSwitched,
         1,
         ""},
        {"part of an output running a VGA signal since",
         {0, 0, 960, 1080, {10}},
         1,
         kSwitched,
         0,
         "display 1 reaches beyond output DP-1"},
        {"two tiles",
         {0, 0, 1920, 1080, {20, 21}},
         1,
         kTwoTiles,
         0,
         "display 1 is two outputs (DP-2, DP-3)"},
        {"two tiles named the other way",
         {0, 0, 1920, 1080, {21, 20}},
         1,
         kTwoTiles,
         0,
         "display 1 is two outputs (DP-3, DP-2)"},
        {"three tiles",
         {0, 0, 1920, 1080, {20, 21, 22}},
         2,
         kThreeTiles,
         0,
         "display 2 is three outputs (DP-2, DP-3, DP-5)"},
        {"given no outputs, over two tiles",
         {0, 0, 1920, 1080, {}},
         1,
         kTwoTiles,
         0,
         "display 1 is two outputs (DP-2, DP-3)"},
        {"given no outputs, across two outputs",
         {960, 0, 1920, 1080, {}},
         3,
         kSideBySide,
         0,
         "display 3 is two outputs (DP-1, HDMI-1)"},
        {"the left of a split output",
         {0, 0, 1920, 1080, {30}},
         1,
         kWide,
         0,
         "display 1 is part of output DP-4"},
        {"the right of a split output, given none",
         {1920, 0, 1920, 1080, {}},
         2,
         kWide,
         0,
         "display 2 is part of output DP-4"},
        {"part of cloned outputs",
         {0, 0, 512, 768, {40, 41}},
         1,
         kCloned,
         0,
         "display 1 is part of outputs VGA-1, DVI-1"},
        {"a tiled panel with one tile lit",
         {0, 0, 1920, 1080, {20, 99}},
         1,
         {{3, {0, 0, 960, 1080}, {20}}},
         0,
         "display 1 reaches beyond output DP-2"},
        {"an output that is off",
         {0, 0, 1920, 1080, {99}},
         1,
         kSideBySide,
         0,
         "display 1 is shown by no output"},
        {"beside every output",
         {4000, 0, 800, 600, {}},
         2,
         kSideBySide,
         0,
         "display 2 is shown by no output"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        int names_asked = 0;
        const auto found = crtc_of_monitor(c.monitor, c.number, c.crtcs, [&](Xid output) {
            ++names_asked;
            const auto name = kNames.find(output);
            return name != kNames.end() ? name->second : "?";
        });
        EXPECT_EQ(found.crtc, c.crtc);
        EXPECT_EQ(found.why, c.why);
        // A switch needs no names: the server is not asked for them.
        if (c.crtc != 0) {
            EXPECT_EQ(names_asked, 0);
        }
    }
}

}  // namespace
