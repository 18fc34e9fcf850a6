// What the graphics tests share: the library of a machine of their own,
// called as the program calls it, and pictures of its pixel pages.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "graphics/graphics.h"
#include "support/image.h"
#include "support/reference_raster.h"
#include "support/session.h"
#include "vga/adapter.h"

namespace testpat::graphics_testing {

using testpat::testing::first_difference;
using testpat::testing::Image;
using testpat::testing::inside_polygon;
using testpat::testing::Pixel;
using testpat::testing::reference_line;

class GraphicsTest : public ::testing::Test {
  protected:
    // Registers the linked-in driver and enters VGA mode `mode`.
    void enter(int16_t mode);
    Image page(int p) const { return Image::page(adapter, p); }

    testpat::testing::ActiveSession session;
    platform::vga::Adapter& adapter = session.machine.adapter();
    const platform::graphics::Library& library = session.machine.graphics();
};

}  // namespace testpat::graphics_testing
