/*
 * Turns raw RGB and binary PPM files into one 32-bit word per pixel. Each reader makes sure it
 * holds exactly the samples its dimensions call for, then both use the same conversion, which
 * checks nothing itself.
 */
#include "testbed/screenshot.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace testpat::testbed {
namespace {

Screenshot from_samples(const unsigned char* samples, int width, int height) {
    const size_t count = static_cast<size_t>(width) * height;
    Screenshot shot{width, height, std::vector<uint32_t>(count)};
    // Samples 0x12, 0x34, 0x56 become 0x123456; the top byte stays 0.
    for (size_t i = 0; i < count; ++i)
        shot.pixels[i] =
            uint32_t{samples[3 * i]} << 16 | uint32_t{samples[3 * i + 1]} << 8 | samples[3 * i + 2];
    return shot;
}

}  // namespace

Screenshot read_rgb(const std::string& path, int width, int height) {
    std::ifstream file(path, std::ios::binary);
    // A file that cannot be opened yields no bytes, and so fails the size check below.
    const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(file), {}};
    if (width <= 0 || height <= 0 || bytes.size() != static_cast<size_t>(width) * height * 3)
        throw std::runtime_error("screenshot of the wrong size");
    return from_samples(bytes.data(), width, height);
}

Screenshot read_ppm(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::string magic;
    int width = 0;
    int height = 0;
    int maximum = 0;
    file >> magic >> width >> height >> maximum;
    file.get();  // the one white space before the samples
    // A header that ends early or has a non-number for a size leaves the stream failed, so it is
    // caught here before the sizes are used.
    if (!file || magic != "P6" || maximum != 255 || width <= 0 || height <= 0)
        throw std::runtime_error(path + " is not an 8-bit binary PPM");
    std::vector<unsigned char> bytes(static_cast<size_t>(width) * height * 3);
    // A short read fails; bytes after the last sample are ignored, unlike in read_rgb.
    if (!file.read(reinterpret_cast<char*>(bytes.data()), static_cast<long>(bytes.size())))
        throw std::runtime_error(path + " ends early");
    return from_samples(bytes.data(), width, height);
}

}  // namespace testpat::testbed
