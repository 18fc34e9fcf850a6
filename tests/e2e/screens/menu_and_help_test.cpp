// The menu and the help page of both deliverables, as a user sees them.
#include "testpat_on_xvfb.h"

namespace testpat::e2e {
namespace {

using MenuAndHelp = TestpatOnXvfb;

// The highlight wraps from the first entry to the last and back; F1 shows
// the help page, any key leaves it, and the selection is kept.
TEST_P(MenuAndHelp, HighlightWrapsAndTheHelpPageComesAndGoes) {
    std::unique_ptr<ChildProcess> testpat;
    ASSERT_EQ(start_at_the_menu(testpat), "");
    x->type({"Up"});
    ASSERT_EQ(await(menu(7)), "");
    x->type({"Down"});
    ASSERT_EQ(await(menu(0)), "");
    x->type({"F1"});
    ASSERT_EQ(await(help_page()), "");
    x->type({"Return"});
    ASSERT_EQ(await(menu(0)), "");
    x->type({"Down", "Down", "F1"});
    ASSERT_EQ(await(help_page()), "");
    x->type({"space"});
    ASSERT_EQ(await(menu(2)), "");
    expect_esc_ends_the_run(*testpat);
    EXPECT_EQ(stderr_text(), "");
}

INSTANTIATE_TEST_SUITE_P(Deliverables, MenuAndHelp, ::testing::ValuesIn(deliverables()),
                         deliverable_name);

}  // namespace
}  // namespace testpat::e2e
