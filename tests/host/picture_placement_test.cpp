// Where the picture goes on a display: 4:3, centred, whole multiples of
// 640x480 where one fits.
#include "host/sdl/picture_placement.h"

#include <gtest/gtest.h>

namespace {

using platform::host::sdl::place_picture;
using platform::host::sdl::Rect;
using platform::host::sdl::Size;
using platform::host::sdl::window_size;
using platform::host::sdl::window_size_on;
using platform::vga::Mode;

constexpr Mode kModes[] = {Mode::Text80x25, Mode::Graphics640x350, Mode::Graphics640x480};

struct Case {
    int display_width;
    int display_height;
    Rect expected;
};

TEST(PicturePlacement, EveryModeFillsTheSameAreaOfTheDisplay) {
    const Case cases[] = {
        {640, 480, {0, 0, 640, 480}},          // pixel for pixel
        {800, 600, {80, 60, 640, 480}},        // one whole multiple, centred
        {1024, 768, {192, 144, 640, 480}},     //
        {1280, 960, {0, 0, 1280, 960}},        // exactly twice
        {1280, 1024, {0, 32, 1280, 960}},      // 5:4
        {1920, 1080, {320, 60, 1280, 960}},    // 16:9
        {1920, 1200, {320, 120, 1280, 960}},   // 16:10
        {2560, 1440, {320, 0, 1920, 1440}},    // three times
        {3840, 2160, {640, 120, 2560, 1920}},  // four times
        {1280, 480, {320, 0, 640, 480}},       // wide and low
        {640, 1000, {0, 260, 640, 480}},       // tall and narrow
        {639, 480, {1, 1, 636, 477}},          // no multiple fits: the largest 4:3 area
        {640, 479, {2, 1, 636, 477}},          //
        {320, 240, {0, 0, 320, 240}},          //
        {500, 200, {118, 1, 264, 198}},        //
        {3, 2, {1, 1, 0, 0}},                  // nothing fits
        {0, 0, {0, 0, 0, 0}},                  // minimised
    };
    for (const Case& c : cases) {
        for (const Mode mode : kModes) {
            EXPECT_EQ(place_picture(c.display_width, c.display_height, mode).destination,
                      c.expected)
                << c.display_width << "x" << c.display_height << " mode " << static_cast<int>(mode);
        }
    }
}

TEST(PicturePlacement, SourceIsTheModesWholePicture) {
    struct {
        Mode mode;
        int width;
        int height;
    } const sources[] = {
        {Mode::Text80x25, 720, 400},
        {Mode::Graphics640x350, 640, 350},
        {Mode::Graphics640x480, 640, 480},
    };
    for (const auto& s : sources) {
        const auto placement = place_picture(1920, 1080, s.mode);
        EXPECT_EQ(placement.source_width, s.width);
        EXPECT_EQ(placement.source_height, s.height);
    }
}

// Over every display size in a range: the area is exactly 4:3, centred,
// inside the display, and the largest of its kind.
TEST(PicturePlacement, LargestCentredFourByThreeOverARangeOfDisplays) {
    for (int width = 200; width <= 2100; width += 37) {
        for (int height = 150; height <= 1300; height += 29) {
            const Rect r = place_picture(width, height, Mode::Graphics640x480).destination;
            SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
            ASSERT_EQ(r.width * 3, r.height * 4);
            ASSERT_LE(r.width, width);
            ASSERT_LE(r.height, height);
            ASSERT_EQ(r.x, (width - r.width) / 2);
            ASSERT_EQ(r.y, (height - r.height) / 2);
            if (width >= 640 && height >= 480) {
                const int k = r.width / 640;
                ASSERT_EQ(r.width, 640 * k);
                ASSERT_TRUE(640 * (k + 1) > width || 480 * (k + 1) > height);
            } else {
                const int units = r.width / 4;
                ASSERT_TRUE(4 * (units + 1) > width || 3 * (units + 1) > height);
            }
        }
    }
}

TEST(PicturePlacement, WindowLeavesRoomOnTheDesktop) {
    const struct {
        int usable_width;
        int usable_height;
        Size expected;
    } cases[] = {
        {1920, 1200, {1280, 960}},  // nine tenths are 1728x1080: twice 640x480 fits
        {1920, 1050, {640, 480}},   // 1728x945: once
        {640, 480, {576, 432}},     // 576x432: no multiple, the largest 4:3 area
        {700, 500, {600, 450}},     // 630x450
    };
    for (const auto& c : cases)
        EXPECT_EQ(window_size(c.usable_width, c.usable_height), c.expected)
            << c.usable_width << "x" << c.usable_height;
}

// The size the user gave the window stays while it fits the desktop of the
// display it goes to; a smaller desktop gets the window the rule gives it.
TEST(PicturePlacement, WindowKeepsItsSizeWhereItFits) {
    const struct {
        int usable_width;
        int usable_height;
        std::optional<Size> kept;
        Size expected;
    } cases[] = {
        {1920, 1050, std::nullopt, {640, 480}},
        {1920, 1050, Size{1000, 300}, {1000, 300}},
        {1920, 1050, Size{1920, 1050}, {1920, 1050}},
        {800, 570, Size{1000, 300}, {640, 480}},  // too wide: 720x513 holds 640x480
        {1920, 1050, Size{1000, 1051}, {640, 480}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(window_size_on(c.usable_width, c.usable_height, c.kept), c.expected)
            << c.usable_width << "x" << c.usable_height;
}

}  // namespace
