/*
 * Exercises unpack_xz and is_xz_file on data built in memory. The pack helper compresses with
 * liblzma itself, so the expected output is simply the input handed to it. The tests cover a round
 * trip, joined streams, broken input, the size limit and the file name check; a refusal is an
 * empty optional plus a message in the error string.
 */
#include "xz_stream.h"

#include <gtest/gtest.h>
#include <lzma.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace testpat::image {
namespace {

// The buffer starts at liblzma's worst-case size, so a single encode call has room even for bytes
// that don't shrink, and is then cut to the length written.
std::string pack(const std::string& bytes, lzma_check check = LZMA_CHECK_CRC32) {
    std::string packed(lzma_stream_buffer_bound(bytes.size()), '\0');
    size_t written = 0;
    const lzma_ret result = lzma_easy_buffer_encode(
        6, check, nullptr, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
        reinterpret_cast<uint8_t*>(packed.data()), &written, packed.size());
    // An ASSERT macro can't be used here, as it returns void from a function that returns a
    // string.
    EXPECT_EQ(result, LZMA_OK);
    packed.resize(written);
    return packed;
}

// Like a module: runs of code-like bytes with zeros between.
std::string module_like(size_t size, unsigned seed) {
    // A fixed seed makes mt19937 give the same bytes on every run, so a failure can be repeated.
    std::mt19937 random(seed);
    std::string bytes;
    while (bytes.size() < size) {
        for (int i = 0; i < 200 && bytes.size() < size; ++i)
            bytes += static_cast<char>(random() % 64);
        // The min keeps the result at exactly size bytes: with 4,900 of 5,000 filled, a draw of
        // 250 appends only 100 zeros.
        bytes.append(std::min<size_t>(size - bytes.size(), random() % 300), '\0');
    }
    return bytes;
}

TEST(XzStream, UnpacksWhatXzPacked) {
    struct Case {
        std::string name;
        std::string bytes;
        lzma_check check;
    };
    const std::vector<Case> cases = {
        {"a module's size", module_like(300'000, 1), LZMA_CHECK_CRC32},
        // Packs a thousandfold: the output grows many times over.
        {"eight MiB of zeros", std::string(8 << 20, '\0'), LZMA_CHECK_CRC32},
        {"one byte", "x", LZMA_CHECK_CRC64},
        {"nothing", "", LZMA_CHECK_SHA256},
    };
    for (const Case& c : cases) {
        std::string error;
        const std::optional<std::string> unpacked = unpack_xz(pack(c.bytes, c.check), error);
        ASSERT_TRUE(unpacked.has_value()) << c.name << ": " << error;
        // Comparing inside EXPECT_TRUE keeps a failure from printing megabytes of binary; the
        // message gives the two sizes instead.
        EXPECT_TRUE(*unpacked == c.bytes)
            << c.name << ": " << unpacked->size() << " bytes, not " << c.bytes.size();
    }
}

TEST(XzStream, StreamsOneAfterAnotherUnpackAsOne) {
    const std::string first = module_like(5000, 2);
    const std::string second = module_like(7000, 3);
    std::string error;
    const std::optional<std::string> unpacked = unpack_xz(pack(first) + pack(second), error);
    ASSERT_TRUE(unpacked.has_value()) << error;
    EXPECT_TRUE(*unpacked == first + second);
}

TEST(XzStream, WhatIsNotAWholeSoundStreamIsRefused) {
    const std::string packed = pack(module_like(100'000, 4));
    std::string damaged = packed;
    // XOR with a nonzero value is sure to change the byte, whatever it held.
    damaged[damaged.size() / 2] ^= 0x55;
    std::string bad_check = packed;
    bad_check[bad_check.size() - 20] ^= 0x01;  // in the stream's check or index
    struct Case {
        std::string name;
        std::string bytes;
        std::string error;
    };
    // Empty input counts as cut short, not as another format. The ELF literal is split because
    // "\x7fE" would read the E as a further hex digit.
    const std::vector<Case> cases = {
        {"cut in half", packed.substr(0, packed.size() / 2), "damaged or cut short"},
        {"its last byte missing", packed.substr(0, packed.size() - 1), "damaged or cut short"},
        {"a byte changed inside", damaged, "damaged or cut short"},
        {"its end changed", bad_check, "damaged or cut short"},
        {"an unpacked module",
         std::string("\x7f"
                     "ELF\x02\x01\x01",
                     7) +
             module_like(1000, 5),
         "not packed with xz"},
        {"empty", "", "damaged or cut short"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(unpack_xz(c.bytes, error).has_value()) << c.name;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.name << ": " << error;
    }
}

TEST(XzStream, UnpacksNoMoreThanItsLimit) {
    const std::string bytes(1 << 20, 'a');
    std::string error;
    // The limit is inclusive: 1,048,576 bytes are refused at 1,048,575 and accepted at 1,048,576.
    EXPECT_FALSE(unpack_xz(pack(bytes), error, bytes.size() - 1).has_value());
    EXPECT_NE(error.find("more than"), std::string::npos) << error;
    const std::optional<std::string> exact = unpack_xz(pack(bytes), error, bytes.size());
    ASSERT_TRUE(exact.has_value()) << error;
    EXPECT_EQ(exact->size(), bytes.size());
}

TEST(XzStream, KnowsPackedFilesByTheirName) {
    // A bare "xz" has no dot, so it isn't a packed file's suffix.
    const std::vector<std::pair<std::string, bool>> cases = {
        {"kernel/drivers/gpu/drm/tiny/bochs.ko.xz", true},
        {"kernel/drivers/gpu/drm/tiny/bochs.ko", false},
        {"kernel/drivers/gpu/drm/tiny/bochs.ko.zst", false},
        {"xz", false},
    };
    for (const auto& [path, packed] : cases)
        EXPECT_EQ(is_xz_file(path), packed) << path;
}

}  // namespace
}  // namespace testpat::image
