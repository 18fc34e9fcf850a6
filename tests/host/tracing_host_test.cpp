// The tracing host, over a headless host whose clock the test sets: a line
// for every picture presented at a vertical blank and for every changed
// picture shown as a wait for a key begins, in the form the pacing report
// reads; and everything else handed on to the host below.
#include "host/tracing_host.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "host/headless/headless_host.h"

namespace {

using platform::host::EventSink;
using platform::host::HeadlessHost;
using platform::host::PictureShape;
using platform::host::PresentRequest;
using platform::host::TracingHost;
using platform::vga::Mode;

struct Received final : EventSink {
    std::vector<std::string> events;
    void on_key(platform::console::BiosKey key) override {
        events.push_back("key " + std::to_string(key.scan) + " " + std::to_string(key.character));
    }
    void on_ctrl_break() override { events.push_back("break"); }
    void on_close() override { events.push_back("close"); }
    void on_display_lost(const std::string& reason) override { events.push_back("lost " + reason); }
};

// A frame with blanks every 10 ms from time 0.
PresentRequest frame(Mode mode, bool changed, uint8_t background) {
    PresentRequest request;
    request.shape = PictureShape::of(mode);
    request.changed = changed;
    request.blanks = {platform::vga::TimePoint{}, std::chrono::milliseconds{10}};
    request.background_colour = background;
    return request;
}

std::vector<std::string> lines_of(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

TEST(TracingHost, WritesALineForEveryPictureShownAndHandsAllElseOn) {
    struct Step {
        const char* what;
        std::function<void(TracingHost&, Received&)> step;
        std::vector<std::string> lines;  // written by the step
        std::vector<std::string> events;
    };
    const Step steps[] = {
        {"a new 640x350 picture at the first blank",
         [](TracingHost& h, Received&) {
             h.present_at_vblank(frame(Mode::Graphics640x350, true, 3));
         },
         {"present 10000000 1 1 3"},
         {}},
        {"the same picture at the next",
         [](TracingHost& h, Received&) {
             h.present_at_vblank(frame(Mode::Graphics640x350, false, 3));
         },
         {"present 20000000 0 1 3"},
         {}},
        {"a new text screen as a wait for a key begins, then the key",
         [](TracingHost& h, Received& r) { h.wait_events(frame(Mode::Text80x25, true, 0), r, {}); },
         {"show 20000000 1 0 0"},
         {"key 28 13"}},
        {"a wait with nothing new to show, until the window closes",
         [](TracingHost& h, Received& r) {
             h.wait_events(frame(Mode::Graphics640x480, false, 1), r, {});
         },
         {},
         {"close"}},
        {"a look at the events", [](TracingHost& h, Received& r) { h.poll_events(r); }, {}, {}},
    };

    const std::string path = ::testing::TempDir() + "tracing_host_test.trace";
    HeadlessHost inner;
    inner.type_at(2, {28, 13});  // Enter, at the second blank
    std::vector<std::string> expected;
    {
        std::FILE* trace = std::fopen(path.c_str(), "w");
        ASSERT_NE(trace, nullptr);
        TracingHost tracing(inner, trace);
        for (const Step& step : steps) {
            SCOPED_TRACE(step.what);
            Received received;
            step.step(tracing, received);
            expected.insert(expected.end(), step.lines.begin(), step.lines.end());
            // Each line is on the file as soon as the step is done.
            EXPECT_EQ(lines_of(path), expected);
            EXPECT_EQ(received.events, step.events);
        }
        EXPECT_EQ(tracing.now(), inner.now());
    }
    EXPECT_EQ(lines_of(path), expected);
    std::remove(path.c_str());
}

// A host that woke late for the blank it presented at: the line gives the
// blank, as the picture went up then; the lateness is the host's, not the
// display's.
TEST(TracingHost, APresentIsWrittenAtItsBlankNotWhenTheHostWoke) {
    struct LateHost final : platform::host::Host {
        platform::vga::TimePoint clock{};
        platform::vga::TimePoint now() override { return clock; }
        void sleep_until(platform::vga::TimePoint t) override { clock = t; }
        platform::vga::TimePoint present_at_vblank(const PresentRequest& request) override {
            const auto blank = request.blanks.next_after(clock);
            clock = blank + std::chrono::milliseconds{3};
            return blank;
        }
        void poll_events(EventSink&) override {}
        void wait_events(const PresentRequest&, EventSink&,
                         std::optional<platform::vga::TimePoint>) override {}
    };
    const std::string path = ::testing::TempDir() + "tracing_host_late.trace";
    LateHost inner;
    {
        std::FILE* trace = std::fopen(path.c_str(), "w");
        ASSERT_NE(trace, nullptr);
        TracingHost tracing(inner, trace);
        EXPECT_EQ(
            tracing.present_at_vblank(frame(Mode::Graphics640x480, true, 1)).time_since_epoch(),
            std::chrono::milliseconds{10});
        tracing.present_at_vblank(frame(Mode::Graphics640x480, true, 1));
    }
    EXPECT_EQ(lines_of(path),
              (std::vector<std::string>{"present 10000000 1 2 1", "present 20000000 1 2 1"}));
    std::remove(path.c_str());
}

}  // namespace
