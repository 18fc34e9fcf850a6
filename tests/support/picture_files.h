// What a picture test leaves behind when two pictures differ: both saved as
// PNG files in picture-mismatches/ under the test's working directory (under
// ctest, its binary's folder in the build tree), named after the test, and
// the two file names for the failure message, so that a person can look at
// what was expected beside what was seen.
#pragma once

#include <cstdint>
#include <string>

namespace testpat::testing {

// A picture of 0xRRGGBB pixels, rows top to bottom, no gaps between them.
struct RgbPicture {
    int width = 0;
    int height = 0;
    const uint32_t* pixels = nullptr;
};

// A colour as failure messages write it: 0xRRGGBB as six hex digits.
std::string rgb_hex(uint32_t rgb);

// Writes both pictures and says where, as a clause for a failure message;
// or says why they could not be written. A test saves a few pairs at most,
// so that a loop of mismatches does not fill the disk.
std::string save_mismatch(RgbPicture expected, RgbPicture actual);

// Empty when the pictures are equal; otherwise their sizes, or how many
// pixels differ and the first in reading order, with both pictures saved.
std::string rgb_difference(RgbPicture expected, RgbPicture actual);

}  // namespace testpat::testing
