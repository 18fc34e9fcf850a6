// What the desktop watcher is told to give back travels as one line of
// text: every configuration comes back from it as it was, and a line that
// is not one is refused.
#include "host/vga_modes/desktop_config.h"

#include <gtest/gtest.h>

namespace {

using platform::host::vga_modes::DesktopConfig;
using platform::host::vga_modes::from_line;
using platform::host::vga_modes::HeldDesktop;
using platform::host::vga_modes::to_line;

// The refusal cases below look for these values in decimal in the written line, so 0x3f here is
// "crtc=63" there, 0x5e is "mode=94", 0x4e is "outputs=78" and 0x4a5 is "root=1189". Both listed
// and created stay empty, which lets a case put a bad value right after "listed=" or "created=".
// Change a value here and those cases must change with it.
HeldDesktop sample() {
    HeldDesktop held;
    held.display = ":1";
    DesktopConfig& c = held.config;
    c.root = 0x4a5;
    c.crtc = 0x3f;
    c.mode = 0x5e;
    c.x = 0;
    c.y = 0;
    c.rotation = 1;
    c.outputs = {0x4e};
    c.screen_width = 1024;
    c.screen_height = 768;
    c.screen_mm_width = 271;
    c.screen_mm_height = 203;
    return held;
}

TEST(DesktopConfig, EveryConfigurationComesBackFromItsLine) {
    std::vector<HeldDesktop> cases;
    cases.push_back(sample());
    {
        HeldDesktop h = sample();
        h.display = "localhost:10.0";
        h.config.x = -1920;
        h.config.y = 1080;
        h.config.rotation = 2 | 16;  // turned a quarter, reflected
        // The last id is the largest 32 bits hold, 4294967295 in decimal, so reading ids as signed
        // 32-bit numbers would lose it.
        h.config.outputs = {0x4e, 0x4f, 0xffffffff};
        // Output 0x4e stands here twice with different modes: the pairs are a list in order, and
        // keeping one mode for each output would drop the first.
        h.config.listed = {{0x4e, 0x5f0}, {0x4f, 0x5f0}, {0x4e, 0x5f1}};
        h.config.created = {0x5f0, 0x5f1};
        cases.push_back(h);
    }
    {
        HeldDesktop h = sample();
        h.display = "/tmp/launch-x/org.xquartz:0";
        // A size of 0 mm is a valid value and has to come back, unlike a crtc of 0, which is
        // refused below.
        h.config.screen_mm_width = 0;
        h.config.screen_mm_height = 0;
        h.config.listed = {{1, 2}};
        cases.push_back(h);
    }
    for (const HeldDesktop& held : cases) {
        const std::string line = to_line(held);
        SCOPED_TRACE(line);
        EXPECT_EQ(line.find('\n'), std::string::npos);
        EXPECT_EQ(from_line(line), held);
    }
}

TEST(DesktopConfig, WhatIsNotALineOfOneIsRefused) {
    const std::string good = to_line(sample());
    // Swaps the first place where the text occurs. The text must be there: otherwise find gives
    // npos and replace throws, which ends the test instead of testing a refusal.
    const auto replaced = [&](const std::string& from, const std::string& to) {
        std::string line = good;
        line.replace(line.find(from), from.size(), to);
        return line;
    };
    const std::string cases[] = {
        "",
        "hold",
        good.substr(0, good.find(" display=")),
        replaced(" display=:1", " display="),
        replaced("crtc=63", "crtc=x"),
        replaced("crtc=63", "crtc=0"),
        replaced("mode=94", "mode=-94"),
        replaced("at=0,0", "at=0"),
        replaced("at=0,0", "at=0,0,0"),
        replaced("outputs=78", "outputs="),
        replaced("outputs=78", "outputs=78,"),
        replaced("screen=1024x768", "screen=1024"),
        replaced("screen=1024x768", "screen=1024,768"),
        replaced("listed=", "listed=78"),
        replaced("listed=", "listed=78:"),
        replaced("listed=", "listed=78:96,"),
        replaced("created=", "created=a"),
        replaced("rotation=1", "rotation=1 rotation=1"),
        replaced("rotation=1", "turned=1"),
        replaced("root=1189 ", ""),
        replaced("mm=271x203", "mm=271x203 extra=1"),
    };
    // The unchanged line has to be accepted first. If it were refused, every case below would pass
    // without showing that its own change was the cause.
    ASSERT_TRUE(from_line(good));
    for (const std::string& line : cases) {
        SCOPED_TRACE(line);
        EXPECT_FALSE(from_line(line));
    }
}

}  // namespace
