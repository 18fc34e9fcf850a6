#include "e2e_fixture.h"

#include <stdlib.h>

#include <filesystem>

namespace testpat::e2e {

void OnXvfb::SetUp() {
    if (const std::string missing = tools.missing(); !missing.empty())
        GTEST_SKIP() << "end-to-end tests need Xvfb, xdotool and ImageMagick: " << missing;
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern =
        std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/testpat-e2e-XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    scratch_dir_ = pattern;
    x = std::make_unique<XServer>(tools, kScreenWidth, kScreenHeight, scratch_dir_);
}

void OnXvfb::TearDown() {
    x.reset();
    if (!scratch_dir_.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(scratch_dir_, ignored);
    }
}

}  // namespace testpat::e2e
