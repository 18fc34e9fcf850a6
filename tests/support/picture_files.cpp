/*
 * Compares two RGB pictures and describes the result for a failure message. rgb_difference counts
 * the differing pixels and calls save_mismatch only if there are some; that takes one stem for the
 * pair and writes a PNG file for each. When saving fails, the reason becomes part of the message.
 */
#include "support/picture_files.h"

#include <cstdio>

#include "png_file.h"
#include "support/mismatch_files.h"

namespace testpat::testing {

std::string rgb_hex(uint32_t rgb) {
    // The mask limits the number to six digits, which with the terminator fit in the eight bytes.
    char text[8];
    std::snprintf(text, sizeof text, "%06x", rgb & 0xffffff);
    return text;
}

std::string save_mismatch(RgbPicture expected, RgbPicture actual) {
    const MismatchStem saved = next_mismatch_stem("picture-mismatches");
    if (saved.stem.empty()) return "pictures not saved: " + saved.error;
    const std::string expected_path = saved.stem + "-expected.png";
    const std::string actual_path = saved.stem + "-actual.png";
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
    // The counter is raised only for a differing pixel, and its old value is 0 just once, so first
    // keeps the earliest index.
    for (size_t i = 0; i < count; ++i)
        if (expected.pixels[i] != actual.pixels[i] && differences++ == 0) first = i;
    // Returning here also keeps an empty picture, whose width may be 0, from reaching the
    // divisions below.
    if (differences == 0) return {};
    return std::to_string(differences) + " pixels differ, the first at (" +
           std::to_string(first % expected.width) + ", " + std::to_string(first / expected.width) +
           "): expected " + rgb_hex(expected.pixels[first]) + ", got " +
           rgb_hex(actual.pixels[first]) + "; " + save_mismatch(expected, actual);
}

}  // namespace testpat::testing
