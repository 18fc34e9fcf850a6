/*
 * Makes the scratch folder before the X server, which is given its path, and drops them in the
 * reverse order.
 */
#include "e2e_fixture.h"

namespace testpat::e2e {

void OnXvfb::SetUp() {
    if (const std::string missing = missing_tools(); !missing.empty())
        GTEST_SKIP() << "end-to-end tests cannot run here: " << missing;
    scratch_dir_ = std::make_unique<ScratchDir>("testpat-e2e");
    x = start_server();
}

void OnXvfb::TearDown() {
    // After a skip both pointers are still empty, and resetting them does nothing.
    x.reset();
    scratch_dir_.reset();
}

std::string OnXvfb::missing_tools() const {
    return tools.missing();
}

std::unique_ptr<XServer> OnXvfb::start_server() {
    return std::make_unique<XServer>(tools, kScreenWidth, kScreenHeight, scratch_dir());
}

}  // namespace testpat::e2e
