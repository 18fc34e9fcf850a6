/*
 * Reads a binary PPM into a Screenshot: the header as text, then the samples in one block,
 * throwing if either falls short.
 */
#include "ppm_file.h"

#include <fstream>
#include <stdexcept>
#include <vector>

namespace testpat::e2e {

Screenshot read_ppm(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::string magic;
    int width = 0;
    int height = 0;
    int maximum = 0;
    file >> magic >> width >> height >> maximum;
    file.get();  // the one white space before the samples
    if (!file || magic != "P6" || maximum != 255 || width <= 0 || height <= 0)
        throw std::runtime_error(path + " is not an 8-bit binary PPM");
    // The cast makes the product size_t, so it is not computed in int.
    const size_t count = static_cast<size_t>(width) * height;
    std::vector<unsigned char> bytes(count * 3);
    // Data after the last expected sample is ignored.
    if (!file.read(reinterpret_cast<char*>(bytes.data()), static_cast<long>(bytes.size())))
        throw std::runtime_error(path + " ends early");
    Screenshot shot{width, height, std::vector<uint32_t>(count)};
    // Packs each pixel as 0xRRGGBB: the bytes 255, 128, 0 become 0xFF8000.
    for (size_t i = 0; i < count; ++i)
        shot.pixels[i] =
            uint32_t{bytes[3 * i]} << 16 | uint32_t{bytes[3 * i + 1]} << 8 | bytes[3 * i + 2];
    return shot;
}

}  // namespace testpat::e2e
