// What the console host gives back to the virtual terminal, in process and
// from the watcher: the record as a line and back, and the calls that put
// it back, in their order, each tried even when one before it failed.
#include "host/console/terminal_settings.h"

#include <gtest/gtest.h>
#include <linux/kd.h>
#include <linux/vt.h>

#include <vector>

namespace {

using platform::host::console_host::give_back;
using platform::host::console_host::terminal_settings_from_line;
using platform::host::console_host::TerminalSettings;
using platform::host::console_host::to_line;

TEST(TerminalSettings, TravelsAsOneLine) {
    const TerminalSettings cases[] = {
        {"/dev/tty1", KD_TEXT, K_UNICODE, VT_AUTO, 0, 0, 0x02},
        {"/dev/tty63", KD_GRAPHICS, K_XLATE, VT_PROCESS, 10, 12, 0x77},
    };
    for (const TerminalSettings& settings : cases) {
        const std::string line = to_line(settings);
        EXPECT_EQ(line.find('\n'), std::string::npos);
        EXPECT_EQ(terminal_settings_from_line(line), settings) << line;
    }
}

TEST(TerminalSettings, RefusesAnythingElse) {
    for (const char* line : {
             "",
             "terminal",
             "terminal 0 3 0 0 0 2",                 // no path
             "terminal 0 3 0 0 0 2 /dev/tty1 more",  // something after it
             "terminal 0 x 0 0 0 2 /dev/tty1",
             "terminal 0 3 0 0 0 2 /etc/passwd",  // not a terminal
             "desktop :0 crtc=1",
         })
        EXPECT_EQ(terminal_settings_from_line(line), std::nullopt) << line;
}

struct Call {
    unsigned long request;
    long value;  // the argument, or the vt_mode's mode, relsig and acqsig
    short release = 0;
    short acquire = 0;
    bool operator==(const Call&) const = default;
};
std::vector<Call> calls;
unsigned long failing = 0;

int record(int fd, unsigned long request, void* argument) {
    EXPECT_EQ(fd, 7);
    if (request == VT_SETMODE) {
        const auto* mode = static_cast<const vt_mode*>(argument);
        calls.push_back({request, mode->mode, mode->relsig, mode->acqsig});
    } else {
        calls.push_back({request, reinterpret_cast<long>(argument)});
    }
    return request == failing ? -1 : 0;
}

TEST(TerminalSettings, GivesBackKeyboardSwitchingLocksThenText) {
    const TerminalSettings settings{"/dev/tty2", KD_TEXT, K_UNICODE, VT_AUTO, 0, 0, 0x12};
    const std::vector<Call> expected = {
        {KDSKBMODE, K_UNICODE},
        {VT_SETMODE, VT_AUTO, 0, 0},
        {KDSKBLED, 0x12},
        {KDSETMODE, KD_TEXT},
    };
    for (const unsigned long fails :
         {0ul, static_cast<unsigned long>(KDSKBMODE), static_cast<unsigned long>(VT_SETMODE)}) {
        SCOPED_TRACE(fails);
        calls.clear();
        failing = fails;
        EXPECT_EQ(give_back(7, settings, &record), fails == 0);
        EXPECT_EQ(calls, expected);
    }
    failing = 0;
}

}  // namespace
