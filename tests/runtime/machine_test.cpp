// The machine as the program meets it: the retrace port, the keyboard and
// the Ctrl-Break vector, on the headless host.
#include <conio.h>
#include <dos.h>
#include <gtest/gtest.h>

#include <vector>

#include "support/session.h"

namespace {

using namespace testpat::testing;

struct PortLog {
    std::vector<uint8_t> values;
    std::vector<uint64_t> frames;  // the host's frame after each read
};
// The routines handed to run_routine capture nothing, so what they share with the tests lives at
// namespace scope or in static locals, and each test resets what it uses before the run.
PortLog port_log;
Session* current = nullptr;

void read_port(int reads) {
    for (int i = 0; i < reads; ++i) {
        port_log.values.push_back(inportb(0x3da));
        port_log.frames.push_back(current->host.frame());
    }
}

// The first loop runs until bit 3 is set, the second until it clears, so this returns at a
// retrace's end. Entered during a retrace, it passes the first loop at once.
void wait_for_retrace_like_the_program() {
    while (!(inportb(0x3da) & 8)) {
    }
    while (inportb(0x3da) & 8) {
    }
}

TEST(RetracePort, EachWaitForTheRetraceIsOneVerticalBlankWithoutSpinning) {
    Session session;
    current = &session;
    // The log outlives a test, so reads left by an earlier run would be counted in the checks
    // below.
    port_log = {};
    static std::vector<uint64_t> after_wait;
    after_wait.clear();
    session.run_routine([] {
        for (int i = 0; i < 3; ++i) {
            wait_for_retrace_like_the_program();
            after_wait.push_back(current->host.frame());
        }
        read_port(60);  // a poll that never ends still sleeps, frame by frame
    });
    EXPECT_EQ(after_wait, (std::vector<uint64_t>{1, 2, 3}));
    // The three waits end at frame 3; 60 further reads at four to a frame add 15, which makes 18.
    EXPECT_EQ(session.host.frame(), 3u + 60 / 4);  // 0, 9, 9, 0 to a frame
    // Bit 3 comes with bit 0, and a value shows at most twice in a row.
    for (size_t i = 0; i < port_log.values.size(); ++i) {
        EXPECT_TRUE(port_log.values[i] == 0 || port_log.values[i] == 9);
        // Two equal values in a row are allowed, as with 9, 9 inside a frame or the 0, 0 where one
        // frame's reads meet the next; a third is not.
        if (i >= 2) {
            EXPECT_FALSE(port_log.values[i] == port_log.values[i - 1] &&
                         port_log.values[i] == port_log.values[i - 2])
                << i;
        }
    }
}

TEST(RetracePort, AWaitEnteredDuringARetraceReturnsAtThatRetracesEnd) {
    Session session;
    current = &session;
    static std::vector<uint64_t> frames;
    frames.clear();
    session.run_routine([] {
        // Stops on the first 9, with the frame already at 1. The next wait reads the second 9 and
        // then 0, still in frame 1; the one after needs a new retrace and ends in frame 2.
        while (!(inportb(0x3da) & 8)) {
        }  // now inside the first retrace
        frames.push_back(current->host.frame());
        wait_for_retrace_like_the_program();
        frames.push_back(current->host.frame());
        wait_for_retrace_like_the_program();
        frames.push_back(current->host.frame());
    });
    EXPECT_EQ(frames, (std::vector<uint64_t>{1, 1, 2}));
    EXPECT_EQ(session.machine.vblanks(), 2u);
}

TEST(RetracePort, OtherPortsReadAsAFloatingBus) {
    Session session;
    static uint8_t value = 0;
    session.run_routine([] { value = inportb(0x3c0); });
    EXPECT_EQ(value, 0xff);
    // The read cost no time: only polling the retrace port moved the frames on in the tests above.
    EXPECT_EQ(session.host.frame(), 0u);
}

std::vector<int> codes;

// Down takes two getch calls, 0 and then scan code 80, while 'H' and Ctrl-C take one each, so four
// calls empty three keys. Both kbhit calls before them return 1 for the same waiting key, and the
// last returns 0.
TEST(Keys, GetchGivesZeroAndTheScanCodeKbhitConsumesNothing) {
    Session session;
    session.host.type_at(0, keys::kDown);
    session.host.type_at(0, keys::character('H'));
    session.host.type_at(5, keys::kCtrlC);
    codes.clear();
    session.run_routine([] {
        codes.push_back(kbhit());
        codes.push_back(kbhit());
        for (int i = 0; i < 4; ++i)
            codes.push_back(getch());
        codes.push_back(kbhit());
    });
    EXPECT_EQ(codes, (std::vector<int>{1, 1, 0, 80, 'H', 3, 0}));
    EXPECT_EQ(session.host.frame(), 5u);  // getch slept until the key came
}

int break_calls = 0;
void counting_break() {
    ++break_calls;
}

// The break arrives at frame 2, while getch waits for the Enter of frame 3. The handler runs once
// and returns, the wait goes on, and getch delivers 13.
TEST(CtrlBreak, CallsWhatVector1BHoldsBetweenTwoStepsOfTheProgram) {
    Session session;
    session.host.ctrl_break_at(2);
    session.host.type_at(3, keys::kEnter);
    break_calls = 0;
    codes.clear();
    const RunResult result = session.run_routine([] {
        // Has to come before getch: the break falls inside that wait, and with the start-up vector
        // still in place it would end the run.
        setvect(0x1b, counting_break);
        codes.push_back(getch());
    });
    EXPECT_EQ(break_calls, 1);
    EXPECT_EQ(codes, (std::vector<int>{13}));  // the break put nothing in the buffer
    EXPECT_EQ(result.reason, EndReason::Returned);
}

// No handler is set, so the run ends at frame 2 and the Enter due at frame 3 is never reached.
TEST(CtrlBreak, TheStartUpVectorEndsTheProgramAsCtrlCWould) {
    Session session;
    session.host.ctrl_break_at(2);
    session.host.type_at(3, keys::kEnter);
    const RunResult result = session.run_routine([] { getch(); });
    EXPECT_EQ(result.reason, EndReason::Interrupted);
    EXPECT_EQ(session.host.frame(), 2u);
}

TEST(Host, ClosingTheWindowEndsTheRunAtOnceWithStatusZero) {
    Session session;
    session.host.close_at(4);
    // The routine has no way out of its own, so only the closing at frame 4 can end this run.
    const RunResult result = session.run_routine([] {
        for (;;)
            wait_for_retrace_like_the_program();
    });
    EXPECT_EQ(result.reason, EndReason::PowerOff);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(session.host.frame(), 4u);
}

// With no key scheduled, getch could wait forever; the run ends instead, with a reason that
// differs from a normal return.
TEST(Host, AScriptThatRunsOutWhileTheProgramWaitsForAKeyPowersOff) {
    Session session;
    const RunResult result = session.run_routine([] { getch(); });
    EXPECT_EQ(result.reason, EndReason::PowerOff);
}

TEST(Host, TheIdleScreenIsPresentedOnceAndThenOnlyWhenItChanges) {
    Session session;
    session.host.type_at(20, keys::kEnter);
    session.host.type_at(40, keys::kEnter);
    session.run_routine([] {
        // With the cursor hidden, the two texts are the only changes to the screen: 40 frames
        // pass, but just two new pictures are counted.
        _setcursortype(_NOCURSOR);
        cprintf("one");
        getch();
        cprintf("two");
        getch();
    });
    EXPECT_EQ(session.host.new_pictures(), 2u);
    EXPECT_EQ(session.host.frame(), 40u);
}

}  // namespace
