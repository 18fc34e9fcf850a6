// Pictures of colour indices as the pattern tests expect them, built from
// boxes, lines and points, and compared pixel by pixel with the adapter.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "vga/adapter.h"

namespace testpat::testing {

class Image {
  public:
    Image(int width, int height, uint8_t colour = 0);
    // The page the adapter shows.
    static Image visible(const platform::vga::Adapter& adapter);

    int width() const { return width_; }
    int height() const { return height_; }
    uint8_t at(int x, int y) const { return pixels_[static_cast<size_t>(y) * width_ + x]; }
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

// Empty when equal, else the first differing pixel in reading order.
std::string first_difference(const Image& expected, const Image& actual);

}  // namespace testpat::testing
