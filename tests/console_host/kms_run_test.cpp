// The console host on a KMS device in memory, the program running on it:
// however the run ends, the console's picture is back on the display once
// the host has gone, and a device that goes away mid-run ends it with the
// line that says so.
#include <gtest/gtest.h>

#include <graphics.h>

#include "console_run.h"
#include "fake_kms.h"
#include "host/console/console_host.h"
#include "host/console/kms_screen.h"
#include "mtable.h"

namespace testpat::console_host {
namespace {

using platform::host::KeyMeaning;
using platform::host::Presentation;
using platform::host::console_host::ConsoleHost;
using platform::host::console_host::KeyAction;
using platform::host::console_host::KmsScreen;
using platform::runtime::EndReason;
using platform::runtime::Machine;
using platform::runtime::RunResult;

constexpr uint32_t kCrtc = 41;
constexpr uint32_t kConnector = 61;
constexpr uint32_t kConsoleFramebuffer = 100;

// A drawing call outside a spell of graphics: the library's failure exit.
void draw_without_graphics() {
    line(0, 0, 639, 479);
}

const KeyAction kEsc{{KeyMeaning::Kind::Key, {0x01, 0x1b}}};
const KeyAction kDown{{KeyMeaning::Kind::Key, {0x50, 0}}};
const KeyAction kEnter{{KeyMeaning::Kind::Key, {0x1c, 0x0d}}};

// At the device's n-th event.
struct Happening {
    int event;
    std::function<void(ConsoleHost&, Machine&, FakeKms&)> what;
};
Happening key(int event, KeyAction action) {
    return {event, [action](ConsoleHost& host, Machine&, FakeKms&) { host.act(action); }};
}
// Lissajous pattern 1 is on the screen in its own VGA mode.
Happening in_640x350(int event) {
    return {event, [](ConsoleHost&, Machine&, FakeKms& kms) {
                const KmsCrtcConfig now = kms.config_of(kCrtc);
                ASSERT_TRUE(now.mode.has_value());
                EXPECT_EQ(now.mode->hdisplay, 640);
                EXPECT_EQ(now.mode->vdisplay, 350);
            }};
}

RunResult run_on_kms(FakeKms& kms, bool vga_modes, void (*routine)(),
                     std::vector<Happening> happenings) {
    ConsoleHost::Parts parts;
    parts.screen = KmsScreen::open_on(open_each({&kms}), {.vga_modes = vga_modes});
    ConsoleHost host(std::move(parts), Presentation::Fill, vga_modes);
    Machine machine(host, platform::console::StandardOutput::console());
    kms.after_event = [&](int n) {
        for (const Happening& h : happenings)
            if (h.event == n) h.what(host, machine, kms);
    };
    const RunResult result = run_watched(machine, host, routine);
    kms.after_event = nullptr;
    return result;
}

TEST(ConsoleHostOnKms, TheConsolesPictureIsBackHoweverTheRunEnds) {
    const struct {
        const char* name;
        bool vga_modes;
        void (*routine)();
        std::vector<Happening> happenings;
        EndReason reason;
        int status;
    } cases[] = {
        // The waiting menu flips once for each picture of its.
        {"Esc at the menu", false, nullptr, {key(1, kEsc)}, EndReason::Returned, 0},
        {"Esc at the menu after Lissajous pattern 1 in its own VGA mode",
         true,
         nullptr,
         {key(1, kDown), key(2, kEnter), in_640x350(19), key(20, kEsc), key(21, kEsc)},
         EndReason::Returned,
         0},
        {"SIGTERM in a pattern in its own VGA mode",
         true,
         &sine1,
         {in_640x350(9),
          {10, [](ConsoleHost& host, Machine& machine, FakeKms&) { end_run_now(machine, host); }}},
         EndReason::Terminated,
         143},
        {"the graphics library's failure exit",
         false,
         &draw_without_graphics,
         {},
         EndReason::Exited,
         255},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeKms kms(1, {{"HDMI-A-1", {listed_mode(1280, 800, true)}}});
        kms.shows(kCrtc, kConsoleFramebuffer, listed_mode(1280, 800, true), {kConnector});
        const KmsCrtcConfig before = kms.config_of(kCrtc);
        const RunResult result = run_on_kms(kms, c.vga_modes, c.routine, c.happenings);
        EXPECT_EQ(result.reason, c.reason);
        EXPECT_EQ(result.status, c.status);
        EXPECT_TRUE(same_config(kms.config_of(kCrtc), before))
            << "shows " << describe(kms.config_of(kCrtc));
        EXPECT_EQ(kms.driven_by(kCrtc), std::vector<uint32_t>{kConnector});
        EXPECT_FALSE(kms.open_now);
    }
}

// A card unplugged while a pattern animates: the run ends with the line
// that says so, in a pattern that polls and at the menu that waits.
TEST(ConsoleHostOnKms, ADeviceGoneEndsTheRunWithALine) {
    const struct {
        const char* name;
        void (*routine)();
    } cases[] = {
        {"Lissajous pattern 1", &sine1},
        {"the menu", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeKms kms(1, {{"HDMI-A-1", {listed_mode(1280, 800, true)}}});
        kms.shows(kCrtc, kConsoleFramebuffer, listed_mode(1280, 800, true), {kConnector});
        const RunResult result = run_on_kms(
            kms, false, c.routine, {{1, [](ConsoleHost&, Machine&, FakeKms& k) { k.unplug(); }}});
        EXPECT_EQ(result.reason, EndReason::DisplayLost);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.message.rfind("the display was lost", 0), 0u) << result.message;
    }
}

}  // namespace
}  // namespace testpat::console_host
