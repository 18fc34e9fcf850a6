// The comparison of long byte streams the standard output tests use: it
// finds the first difference, shows it briefly and escaped, and keeps both
// streams for a closer look.
#include "support/byte_difference.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

using testpat::testing::byte_difference;
using testpat::testing::escaped;

std::string file_bytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// What a saved pair's message names: "expected bytes PATH, actual PATH".
std::pair<std::string, std::string> saved_paths(const std::string& message) {
    const std::string expected_key = "expected bytes ", actual_key = ", actual ";
    const size_t expected_at = message.find(expected_key);
    const size_t actual_at = message.find(actual_key, expected_at);
    if (expected_at == std::string::npos || actual_at == std::string::npos) return {};
    const size_t path_at = expected_at + expected_key.size();
    return {message.substr(path_at, actual_at - path_at),
            message.substr(actual_at + actual_key.size())};
}

TEST(ByteDifference, EqualStreamsHaveNone) {
    EXPECT_EQ(byte_difference("", ""), "");
    EXPECT_EQ(byte_difference(std::string(70000, 'x'), std::string(70000, 'x')), "");
}

TEST(ByteDifference, NamesTheFirstDifferenceBrieflyWhereverItIs) {
    struct Case {
        const char* name;
        std::string expected, actual;
        std::string offset;         // as the message gives it
        std::string expected_near;  // what it shows of each there
        std::string actual_near;
    };
    const std::string menu = "\033[sTitle\r\nNotice\r\n\033[u";
    std::string long_stream;
    while (long_stream.size() < 60000)
        long_stream += menu;
    std::string changed = long_stream;
    changed[30001] = '\xff';
    const Case cases[] = {
        {"in the middle of 60 KB", long_stream, changed, "byte 30001",
         "\"" + escaped(long_stream.substr(30001, 24)) + "\"", "\"\\xff"},
        {"at the first byte", "\033[s", "[s", "byte 0", "\"\" | \"\\033[s\" (the end)",
         "\"\" | \"[s\" (the end)"},
        {"one stopped short", long_stream, long_stream.substr(0, 512), "byte 512",
         "\" | \"" + escaped(long_stream.substr(512, 24)) + "\"...", "\" | \"\" (the end)"},
        {"one went on", "abc", "abc\\\"\n", "byte 3", "\"abc\" | \"\" (the end)",
         "\"abc\" | \"\\\\\\\"\\n\" (the end)"},
    };
    for (const Case& c : cases) {
        const std::string message = byte_difference(c.expected, c.actual);
        EXPECT_NE(message.find(c.offset), std::string::npos) << c.name << ": " << message;
        EXPECT_NE(message.find(c.expected_near), std::string::npos) << c.name << ": " << message;
        EXPECT_NE(message.find(c.actual_near), std::string::npos) << c.name << ": " << message;
        EXPECT_LT(message.size(), 600u) << c.name << ": " << message;
        // Both streams are kept whole, byte for byte.
        const auto [expected_path, actual_path] = saved_paths(message);
        ASSERT_FALSE(expected_path.empty()) << c.name << ": " << message;
        EXPECT_TRUE(file_bytes(expected_path) == c.expected) << c.name << ": " << expected_path;
        EXPECT_TRUE(file_bytes(actual_path) == c.actual) << c.name << ": " << actual_path;
        // Kept only by a comparison that fails a test.
        std::filesystem::remove(expected_path);
        std::filesystem::remove(actual_path);
    }
    std::error_code not_empty;  // a failed test's files stay
    std::filesystem::remove("byte-mismatches", not_empty);
}

TEST(ByteDifference, EscapesWhatATerminalWouldTakeAsControl) {
    EXPECT_EQ(escaped("\033[s\r\n\t\"\\ ok\x7f\x01\xff"),
              "\\033[s\\r\\n\\t\\\"\\\\ ok\\x7f\\x01\\xff");
}

}  // namespace
