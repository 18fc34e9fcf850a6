// Bad input against both deliverables: a standard output whose reader has
// gone, and ten thousand keys typed at once.
#include <unistd.h>

#include <functional>
#include <thread>

#include "testbed_names.h"
#include "testpat_on_xvfb.h"

namespace testpat::e2e {
namespace {

using BadInput = TestpatOnXvfb;

// Standard output is a pipe nobody reads any more: the menu's header lines
// fill the 512-byte buffer by the third drawing of the menu and are written
// into the broken pipe, and again at exit. The program neither stops nor
// minds.
TEST_P(BadInput, AStandardOutputPipeWithoutAReaderChangesNothing) {
    int pipe_fds[2];
    ASSERT_EQ(pipe(pipe_fds), 0);
    // The child opens the pipe anew through its own descriptor table, then
    // closes every descriptor but its standard ones.
    auto testpat = start("/proc/self/fd/" + std::to_string(pipe_fds[1]));
    close(pipe_fds[0]);
    close(pipe_fds[1]);
    ASSERT_EQ(await(menu(0, false), kStartDeadline), "") << stderr_text();

    const struct {
        int entry;
        Picture picture;
    } visits[] = {{5, crosshatch(2, 0)}, {6, dot_grid(15, 0)}, {3, colour_bars_1()}};
    int selected = 0;
    for (const auto& visit : visits) {
        SCOPED_TRACE(visit.picture.name);
        open_entry(visit.entry, selected);
        ASSERT_EQ(await(visit.picture), "");
        x->type({"Escape"});
        ASSERT_EQ(await(menu(visit.entry, false)), "");
        selected = visit.entry;
    }
    expect_esc_ends_the_run(*testpat);
    EXPECT_EQ(stderr_text(), "");
}

// Waits until `state_of` gives the same state, not -1, in three screenshots
// 150 ms apart: a pattern takes one key a frame, so a buffer still holding
// keys would show a change within that time.
int settled_state(const std::function<int()>& state_of) {
    int last = -1;
    int same = 0;
    const bool settled = eventually(
        [&] {
            const int state = state_of();
            same = state >= 0 && state == last ? same + 1 : 0;
            last = state;
            return same == 2;
        },
        10s, 150ms);
    return settled ? last : -1;
}

struct Flood {
    const char* where;
    int entry;                            // 0: the menu itself
    const char* key;                      // typed ten thousand times
    int states;                           // the key steps the state round these
    std::function<Picture(int)> picture;  // of each state
};

// Ten thousand keys at once: the keyboard buffer keeps fifteen, so memory
// stays flat; once the flood has drained the screen answers the next key
// and Esc works as ever. At the menu each key moves the highlight; in the
// figure each steps its colour, one key a frame.
TEST_P(BadInput, TenThousandKeysAtOnceKeepMemoryFlatAndTheProgramAnswering) {
    const Flood floods[] = {
        {"menu", 0, "Down", 8, [](int s) { return menu(s); }},
        {"Lissajous pattern 1", 1, "Prior", 16, [](int s) { return lissajous(1, s, 0); }},
    };
    for (const Flood& flood : floods) {
        SCOPED_TRACE(flood.where);
        std::unique_ptr<Process> testpat;
        // A build with AddressSanitizer keeps freed memory out of use for a
        // while, which would count as resident: not here.
        ASSERT_EQ(start_at_the_menu(testpat, {"ASAN_OPTIONS=quarantine_size_mb=0"}), "");
        if (flood.entry > 0) open_entry(flood.entry);
        const auto state_of = [&] {
            screen = x->screenshot();
            for (int s = 0; s < flood.states; ++s)
                if (mismatch(screen, flood.picture(s)).empty()) return s;
            return -1;
        };
        // One xdotool call, its keys sent without pause; it takes seconds.
        const auto flood_with = [&](const char* key) {
            std::vector<std::string> argv = {tools.xdotool, "key", "--delay", "0"};
            argv.insert(argv.end(), 10'000, key);
            const auto typed = run_tool(argv, {"DISPLAY=" + x->display()}, "/dev/null", 60s);
            return typed && typed->exited() && typed->code() == 0;
        };
        // Until the process sleeps again (three looks in a row in which it
        // used next to nothing): at the menu keys are taken as fast as they
        // come, so the flood has drained by then.
        const auto until_quiet = [&] {
            auto used = testpat->cpu_time();
            int quiet = 0;
            eventually(
                [&] {
                    const auto now = testpat->cpu_time();
                    quiet = now - used < 1ms ? quiet + 1 : 0;
                    used = now;
                    return quiet == 3;
                },
                30s, 100ms);
        };
        // The X libraries take in a flood's twenty thousand events before
        // the program sees one, and keep the memory for the next: a flood of
        // Shift, which no screen takes, brings the process there first, so
        // that what is measured is what the program keeps of the keys.
        const int before = settled_state(state_of);
        ASSERT_GE(before, 0) << "not showing before the flood";
        ASSERT_TRUE(flood_with("shift")) << "xdotool failed";
        if (flood.entry == 0) until_quiet();
        ASSERT_EQ(settled_state(state_of), before) << "Shift changed the picture";
        const long resident_before = resident_bytes(testpat->pid());

        ASSERT_TRUE(flood_with(flood.key)) << "xdotool failed";
        if (flood.entry == 0) until_quiet();
        const int settled = settled_state(state_of);
        ASSERT_GE(settled, 0) << "the picture did not settle after the flood";
        const long growth = resident_bytes(testpat->pid()) - resident_before;
        EXPECT_LT(growth, 1L << 20) << "resident memory grew by " << growth << " bytes";

        x->type({flood.key});
        EXPECT_EQ(await(flood.picture((settled + 1) % flood.states)), "")
            << "no answer to a key after the flood";
        if (flood.entry > 0) {
            x->type({"Escape"});
            ASSERT_EQ(await(menu(flood.entry)), "");
        }
        expect_esc_ends_the_run(*testpat);
    }
}

INSTANTIATE_TEST_SUITE_P(Deliverables, BadInput, ::testing::ValuesIn(deliverables()),
                         deliverable_name);

}  // namespace
}  // namespace testpat::e2e
