// --start NAME: the real binary opens on the screen named, as if the menu's
// keys for it had been typed, and leaving it comes back to the menu with
// its entry highlighted.
#include "testpat_on_xvfb.h"

namespace testpat::e2e {
namespace {

using StartOption = TestpatOnXvfb;

TEST_P(StartOption, OpensTheNamedScreenAndLeavesToTheMenu) {
    struct Case {
        const char* name;
        Picture shown;
        int entry;  // highlighted when it is left
    };
    const Case cases[] = {
        {"crosshatch", crosshatch(2, 0), 5},
        {"bars2", colour_bars_2(), 4},
        {"help", help_page(), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Process testpat(Process::Options{
            {GetParam(), "--start", c.name}, x->environment(), "/dev/null", scratch("stderr.txt")});
        ASSERT_EQ(await(c.shown), "");
        x->type({"Escape"});
        ASSERT_EQ(await(menu(c.entry)), "");
        expect_esc_ends_the_run(testpat);
    }
}

INSTANTIATE_TEST_SUITE_P(Deliverables, StartOption, ::testing::ValuesIn(deliverables()),
                         deliverable_name);

}  // namespace
}  // namespace testpat::e2e
