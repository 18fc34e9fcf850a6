// What the graphics tests share: the library of a machine of their own,
// called as the program calls it, pictures of pixel pages, and a comparison
// that says where two pictures differ.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "graphics/graphics.h"
#include "support/reference_raster.h"
#include "support/session.h"
#include "vga/adapter.h"

namespace testpat::graphics_testing {

using testpat::testing::inside_polygon;
using testpat::testing::Pixel;
using testpat::testing::reference_line;

// A page's colour indices; writes off the picture are cropped away.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;

    Picture(int w, int h, uint8_t colour = 0)
        : width(w), height(h), pixels(static_cast<size_t>(w) * h, colour) {}
    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    uint8_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
    void set(int x, int y, uint8_t colour) {
        if (contains(x, y)) pixels[static_cast<size_t>(y) * width + x] = colour;
    }
};

Picture page_picture(const platform::vga::Adapter& adapter, int page);

// Equal sizes and pixels; otherwise the first difference and how many.
::testing::AssertionResult same_picture(const Picture& actual, const Picture& expected);

class GraphicsTest : public ::testing::Test {
  protected:
    // Registers the linked-in driver and enters VGA mode `mode`.
    void enter(int16_t mode);
    Picture page(int p) const { return page_picture(adapter, p); }

    testpat::testing::ActiveSession session;
    platform::vga::Adapter& adapter = session.machine.adapter();
    const platform::graphics::Library& library = session.machine.graphics();
};

}  // namespace testpat::graphics_testing
