#include "e2e_fixture.h"

#include <stdlib.h>

#include <filesystem>

namespace testpat::e2e {

void OnXvfb::SetUp() {
    if (const std::string missing = missing_tools(); !missing.empty())
        GTEST_SKIP() << "end-to-end tests cannot run here: " << missing;
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern =
        std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/testpat-e2e-XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    scratch_dir_ = pattern;
    x = start_server();
}

void OnXvfb::TearDown() {
    x.reset();
    if (!scratch_dir_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(scratch_dir_, ignored);
    }
}

std::string OnXvfb::missing_tools() const {
    return tools.missing();
}

std::unique_ptr<XServer> OnXvfb::start_server() {
    return std::make_unique<XServer>(tools, kScreenWidth, kScreenHeight, scratch_dir_);
}

}  // namespace testpat::e2e
