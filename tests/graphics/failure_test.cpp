/*
 * Checks which graphics calls end the run when graphics are not set up. Each routine runs in a
 * session that captures standard output, and the tests look at how it ended, its status, its
 * output and whether it got past the critical call. That last sign is the global carried_on, which
 * has to be cleared before each run.
 */
#include <graphics.h>
#include <gtest/gtest.h>

#include "support/byte_difference.h"
#include "support/session.h"

namespace testpat::testing {
namespace {

constexpr const char* kMessage =
    "\r\nBGI Error: Graphics not initialized (use 'initgraph')\r\n\r\n";

// Set by a routine once it got past the call that should have ended it.
bool carried_on = false;

// Does not look at whether initgraph succeeded; the next call in the routine shows it.
void enter(int16_t mode) {
    int16_t driver = VGA;
    initgraph(&driver, &mode, "");
}

TEST(GraphicsFailure, ACallWithoutGraphicsPrintsTheMessageAndExitsWith255) {
    // The routines are plain function pointers, so the lambdas can capture nothing and report
    // through carried_on.
    struct Case {
        const char* what;
        void (*routine)();
    };
    const Case cases[] = {
        {"nothing registered",
         [] {
             enter(VGAMED);
             setbkcolor(0);
             carried_on = true;
         }},
        {"an invalid mode",
         [] {
             registerbgidriver(EGAVGA_driver);
             enter(7);
             setcolor(2);
             carried_on = true;
         }},
        {"no initgraph at all",
         [] {
             line(0, 0, 10, 10);
             carried_on = true;
         }},
        {"a failed initgraph after a good spell",
         [] {
             registerbgidriver(EGAVGA_driver);
             enter(VGAHI);
             cleardevice();
             restorecrtmode();
             // The earlier success must not carry over: after this failed initgraph, cleardevice
             // has to end the run although a driver is registered.
             int16_t driver = 3;
             int16_t mode = VGAHI;
             initgraph(&driver, &mode, "");
             cleardevice();
             carried_on = true;
         }},
    };
    for (const Case& c : cases) {
        Session session(platform::console::StandardOutput::capture());
        carried_on = false;
        const RunResult result = session.run_routine(c.routine);
        EXPECT_EQ(result.reason, EndReason::Exited) << c.what;
        EXPECT_EQ(result.status, 255) << c.what;
        EXPECT_FALSE(carried_on) << c.what;
        EXPECT_PRED_FORMAT2(BytesEqual, kMessage, session.machine.standard_output().captured())
            << c.what;
    }
}

TEST(GraphicsFailure, RegistrationInitgraphAndGraphresultNeverEndTheRun) {
    Session session(platform::console::StandardOutput::capture());
    carried_on = false;
    const RunResult result = session.run_routine([] {
        registerbgifont(small_font);
        // The same call is made twice, before and after the driver is registered, and line works
        // only after the second.
        enter(VGAHI);  // fails: no driver registered
        graphresult();
        registerbgidriver(EGAVGA_driver);
        enter(VGAHI);
        line(0, 0, 5, 5);
        restorecrtmode();
        carried_on = true;
    });
    EXPECT_EQ(result.reason, EndReason::Returned);
    EXPECT_EQ(result.status, 0);
    EXPECT_TRUE(carried_on);
    EXPECT_PRED_FORMAT2(BytesEqual, "", session.machine.standard_output().captured());
}

}  // namespace
}  // namespace testpat::testing
