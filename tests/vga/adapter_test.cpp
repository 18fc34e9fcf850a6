#include "vga/adapter.h"

#include <gtest/gtest.h>

#include <array>

#include "support/palette_colours.h"

namespace {

using namespace platform::vga;

TEST(Palette, DefaultColoursAreTheSixteenColourSet) {
    Palette palette;
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(palette.rgb(i), testpat::testing::kPaletteRgb[i]) << "colour " << i;
}

TEST(Palette, EgaColourBitsGiveTwoThirdsAndOneThird) {
    for (int ega = 0; ega < 64; ++ega) {
        auto level = [ega](int primary, int secondary) {
            return ((ega >> primary) & 1) * 0xaa + ((ega >> secondary) & 1) * 0x55;
        };
        const Rgb expected = static_cast<Rgb>(level(2, 5) << 16 | level(1, 4) << 8 | level(0, 3));
        EXPECT_EQ(Palette::ega_rgb(static_cast<uint8_t>(ega)), expected) << ega;
    }
}

TEST(Adapter, PowersOnBlankLightGreyOnBlackWithTheCursorHome) {
    Adapter adapter;
    EXPECT_EQ(adapter.mode(), Mode::Text80x25);
    for (int row = 0; row < 25; ++row)
        for (int column = 0; column < 80; ++column)
            ASSERT_EQ(adapter.text.cell(column, row), (Cell{' ', 0x07}));
    EXPECT_EQ(adapter.text.cursor_column(), 0);
    EXPECT_EQ(adapter.text.cursor_row(), 0);
    EXPECT_EQ(adapter.text.cursor_shape(), TextMemory::kNormalCursor);
}

TEST(Adapter, ModeSetClearsThatModesMemoryAndResetsPaletteAndPage) {
    Adapter adapter;
    adapter.set_mode(Mode::Graphics640x350);
    EXPECT_EQ(adapter.pixels.width(), 640);
    EXPECT_EQ(adapter.pixels.height(), 350);
    EXPECT_EQ(adapter.pixels.pages(), 2);
    adapter.pixels.set(1, 639, 349, 9);
    adapter.set_visible_page(1);
    adapter.palette.set(0, 0x3e);
    adapter.set_mode(Mode::Graphics640x480);
    EXPECT_EQ(adapter.pixels.pages(), 1);
    EXPECT_EQ(adapter.pixels.get(0, 639, 479), 0);
    EXPECT_EQ(adapter.visible_page(), 0);
    EXPECT_EQ(adapter.palette.get(0), 0);
    adapter.set_visible_page(1);  // one page only in this mode
    EXPECT_EQ(adapter.visible_page(), 0);

    adapter.text.put(3, 3, Cell{'x', 0x1e});
    adapter.text.set_cursor_shape({0, 0, false});
    adapter.set_mode(Mode::Text80x25);
    EXPECT_EQ(adapter.text.cell(3, 3), (Cell{' ', 0x07}));
    EXPECT_EQ(adapter.text.cursor_shape(), TextMemory::kNormalCursor);
}

TEST(Adapter, PixelMemoryIgnoresWritesOffThePage) {
    Adapter adapter;
    adapter.set_mode(Mode::Graphics640x480);
    for (auto [page, x, y] :
         {std::array{0, -1, 0}, {0, 640, 0}, {0, 0, 480}, {0, 0, -1}, {1, 5, 5}, {-1, 5, 5}}) {
        adapter.pixels.set(page, x, y, 15);
        EXPECT_EQ(adapter.pixels.get(page, x, y), 0);
    }
    const auto page = adapter.pixels.page_view(0);
    EXPECT_EQ(std::count(page.begin(), page.end(), 0), 640 * 480);
}

TEST(Adapter, PictureKeyFollowsOnlyWhatIsVisible) {
    Adapter adapter;
    adapter.set_mode(Mode::Graphics640x350);
    const BlinkState blink;
    const PictureKey before = adapter.picture_key(blink);
    adapter.pixels.set(1, 10, 10, 4);  // the hidden page
    EXPECT_EQ(adapter.picture_key(blink), before);
    adapter.set_visible_page(1);
    const PictureKey flipped = adapter.picture_key(blink);
    EXPECT_NE(flipped, before);
    adapter.palette.set(0, 0x01);
    EXPECT_NE(adapter.picture_key(blink), flipped);
    // Blink phases matter in text mode only, and only when something blinks.
    EXPECT_EQ(adapter.picture_key({false, false}), adapter.picture_key({true, true}));
    adapter.set_mode(Mode::Text80x25);
    EXPECT_NE(adapter.picture_key({false, true}), adapter.picture_key({true, true}));
    adapter.text.set_cursor_shape({14, 15, false});
    EXPECT_EQ(adapter.picture_key({false, true}), adapter.picture_key({true, true}));
}

TEST(Adapter, ACursorOnACellOfOneColourDoesNotBlink) {
    Adapter adapter;
    EXPECT_TRUE(adapter.picture_blinks());  // light grey cursor on black
    adapter.text.put(77, 23, Cell{' ', 0x00});
    adapter.text.set_cursor(77, 23);
    EXPECT_FALSE(adapter.picture_blinks());
    adapter.text.put(5, 5, Cell{'A', 0x82});  // blinking green A
    EXPECT_TRUE(adapter.picture_blinks());
}

}  // namespace
