// What a screen showed, as a server's screenshot tool wrote it: 0xRRGGBB
// pixels, row after row; and a rectangle of a screen.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace testpat::testbed {

struct Geometry {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const Geometry&) const = default;
    friend std::ostream& operator<<(std::ostream& out, const Geometry& g) {
        return out << g.width << "x" << g.height << "+" << g.x << "+" << g.y;
    }
};

struct Screenshot {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
    uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// Packed 8-bit RGB samples, `width` x `height` of them, as ImageMagick's
// `rgb:` format writes them. Throws std::runtime_error when the file holds
// another number of bytes.
Screenshot read_rgb(const std::string& path, int width, int height);
// A binary PPM with 8-bit samples (what grim writes with -t ppm). Throws
// std::runtime_error when it is not one.
Screenshot read_ppm(const std::string& path);

}  // namespace testpat::testbed
