#include "support/picture_files.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "png_file.h"

namespace testpat::testing {

namespace {

constexpr int kPairsPerTest = 5;

// The running test's full name, fit for a file name.
std::string test_file_name() {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = test == nullptr ? std::string("outside-a-test")
                                       : std::string(test->test_suite_name()) + "." + test->name();
    for (char& c : name)
        if (c == '/' || c == ' ') c = '-';
    return name;
}

std::string hex(uint32_t rgb) {
    char text[8];
    std::snprintf(text, sizeof text, "%06x", rgb & 0xffffff);
    return text;
}

}  // namespace

std::string save_mismatch(RgbPicture expected, RgbPicture actual) {
    static std::string test;
    static int pairs = 0;
    const std::string name = test_file_name();
    if (name != test) test = name, pairs = 0;
    if (++pairs > kPairsPerTest) return "pictures not saved: this test saved enough already";

    const std::filesystem::path folder = std::filesystem::absolute("picture-mismatches");
    std::error_code failed;
    std::filesystem::create_directories(folder, failed);
    if (failed) return "pictures not saved: " + folder.string() + ": " + failed.message();
    const std::string stem = (folder / (name + "-" + std::to_string(pairs))).string();
    const std::string expected_path = stem + "-expected.png";
    const std::string actual_path = stem + "-actual.png";
    std::string error;
    if (!tools::write_png(expected_path, expected.width, expected.height, expected.pixels, error) ||
        !tools::write_png(actual_path, actual.width, actual.height, actual.pixels, error))
        return "pictures not saved: " + error;
    return "expected picture " + expected_path + ", actual " + actual_path;
}

std::string rgb_difference(RgbPicture expected, RgbPicture actual) {
    if (expected.width != actual.width || expected.height != actual.height)
        return "size: expected " + std::to_string(expected.width) + "x" +
               std::to_string(expected.height) + ", got " + std::to_string(actual.width) + "x" +
               std::to_string(actual.height);
    const size_t count = static_cast<size_t>(expected.width) * expected.height;
    size_t differences = 0;
    size_t first = 0;
    for (size_t i = 0; i < count; ++i)
        if (expected.pixels[i] != actual.pixels[i] && differences++ == 0) first = i;
    if (differences == 0) return {};
    return std::to_string(differences) + " pixels differ, the first at (" +
           std::to_string(first % expected.width) + ", " + std::to_string(first / expected.width) +
           "): expected " + hex(expected.pixels[first]) + ", got " + hex(actual.pixels[first]) +
           "; " + save_mismatch(expected, actual);
}

}  // namespace testpat::testing
