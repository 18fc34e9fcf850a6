// Pictures of colour indices as the tests expect them, built from boxes,
// lines and points, and pages of the adapter to compare them with, pixel by
// pixel. A difference is described and both pictures are saved as PNG
// (support/picture_files.h), shown in the default palette.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "vga/adapter.h"

namespace testpat::testing {

class Image {
  public:
    Image(int width, int height, uint8_t colour = 0);
    // A page of the adapter's pixel memory, and the page it shows.
    static Image page(const platform::vga::Adapter& adapter, int page);
    static Image visible(const platform::vga::Adapter& adapter);

    int width() const { return width_; }
    int height() const { return height_; }
    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
    uint8_t at(int x, int y) const { return pixels_[static_cast<size_t>(y) * width_ + x]; }
    std::span<const uint8_t> pixels() const { return pixels_; }
    // Off-image pixels are ignored, as the screen clips them.
    void set(int x, int y, uint8_t colour);
    // Every pixel from x0 to x1 and y0 to y1, ends included.
    void box(int x0, int y0, int x1, int y1, uint8_t colour);
    bool operator==(const Image&) const = default;

  private:
    int width_;
    int height_;
    std::vector<uint8_t> pixels_;
};

// Empty when equal; else how many pixels differ, the first in reading order,
// and where both pictures were saved.
std::string first_difference(const Image& expected, const Image& actual);

// The same for two pages of colour indices `width` pixels wide.
std::string index_difference(std::span<const uint8_t> expected, std::span<const uint8_t> actual,
                             int width);

}  // namespace testpat::testing
