/*
 * Hands out numbered file stems for failed comparisons and creates their folder. The counts are
 * kept per folder for the life of the process, so pictures and bytes have separate limits, and
 * they start again when the running test's name changes. Callers add their own endings to the
 * stem.
 */
#include "support/mismatch_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

namespace testpat::testing {

namespace {

constexpr int kPairsPerTest = 5;

// The running test's full name, fit for a file name.
std::string test_file_name() {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = test == nullptr ? std::string("outside-a-test")
                                       : std::string(test->test_suite_name()) + "." + test->name();
    // Parameterised tests have slashes in their names, which would be taken for folders.
    for (char& c : name)
        if (c == '/' || c == ' ') c = '-';
    return name;
}

}  // namespace

MismatchStem next_mismatch_stem(const std::string& folder) {
    struct Saved {
        std::string test;
        int pairs = 0;
    };
    static std::map<std::string, Saved> saved_in;
    Saved& saved = saved_in[folder];
    const std::string name = test_file_name();
    if (name != saved.test) saved = {name, 0};
    // Stems are numbered 1 to 5; the sixth request is refused before the disk is touched.
    if (++saved.pairs > kPairsPerTest) return {{}, "this test saved enough already"};

    const std::filesystem::path path = std::filesystem::absolute(folder);
    std::error_code failed;
    std::filesystem::create_directories(path, failed);
    if (failed) return {{}, path.string() + ": " + failed.message()};
    return {(path / (name + "-" + std::to_string(saved.pairs))).string(), {}};
}

}  // namespace testpat::testing
