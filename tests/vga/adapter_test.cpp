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

// All 64 colours a palette register can hold, as a monitor shows them:
// bits 0-2 give blue, green and red at two thirds (aa), bits 3-5 the same
// at one third (55), added.
TEST(Palette, EgaColourBitsGiveTwoThirdsAndOneThird) {
    constexpr std::array<Rgb, 64> kShown = {
        0x000000, 0x0000aa, 0x00aa00, 0x00aaaa, 0xaa0000, 0xaa00aa, 0xaaaa00, 0xaaaaaa,  // 0x00
        0x000055, 0x0000ff, 0x00aa55, 0x00aaff, 0xaa0055, 0xaa00ff, 0xaaaa55, 0xaaaaff,  // 0x08
        0x005500, 0x0055aa, 0x00ff00, 0x00ffaa, 0xaa5500, 0xaa55aa, 0xaaff00, 0xaaffaa,  // 0x10
        0x005555, 0x0055ff, 0x00ff55, 0x00ffff, 0xaa5555, 0xaa55ff, 0xaaff55, 0xaaffff,  // 0x18
        0x550000, 0x5500aa, 0x55aa00, 0x55aaaa, 0xff0000, 0xff00aa, 0xffaa00, 0xffaaaa,  // 0x20
        0x550055, 0x5500ff, 0x55aa55, 0x55aaff, 0xff0055, 0xff00ff, 0xffaa55, 0xffaaff,  // 0x28
        0x555500, 0x5555aa, 0x55ff00, 0x55ffaa, 0xff5500, 0xff55aa, 0xffff00, 0xffffaa,  // 0x30
        0x555555, 0x5555ff, 0x55ff55, 0x55ffff, 0xff5555, 0xff55ff, 0xffff55, 0xffffff,  // 0x38
    };
    Palette palette;
    for (int ega = 0; ega < 64; ++ega) {
        EXPECT_EQ(Palette::ega_rgb(static_cast<uint8_t>(ega)), kShown[ega]) << ega;
        // Through a register, as scan-out looks it up.
        palette.set(ega % 16, static_cast<uint8_t>(ega));
        EXPECT_EQ(palette.rgb(ega % 16), kShown[ega]) << ega;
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

// The host sleeps until the next change of the blink phases: the moment must
// be the first one with other phases, never one before it or after it.
TEST(Adapter, NextBlinkChangeIsTheFirstMomentOfOtherPhases) {
    struct Case {
        Mode mode;
        int frames_in;  // whole frames after the clock's epoch
        int extra_ns;
    };
    constexpr Case kCases[] = {
        {Mode::Text80x25, 0, 0},         // the epoch, a change itself
        {Mode::Text80x25, 7, 999},       // just before the first change
        {Mode::Text80x25, 8, 0},         // exactly at one
        {Mode::Text80x25, 15, 1},        // where the characters change too
        {Mode::Text80x25, 31, 5},        // late in a long phase
        {Mode::Graphics640x480, 3, 0},   // another frame period
        {Mode::Graphics640x350, 16, 0},  // and a third
    };
    constexpr std::chrono::nanoseconds kTick{1};
    for (const Case& c : kCases) {
        Adapter adapter;
        adapter.set_mode(c.mode);
        const Duration frame = adapter.retrace.frame_period();
        const TimePoint t{c.frames_in * frame + c.extra_ns * kTick};
        const TimePoint next = adapter.next_blink_change(t);
        SCOPED_TRACE(testing::Message() << "frame " << c.frames_in << " + " << c.extra_ns << " ns");
        ASSERT_GT(next, t);
        EXPECT_LE(next - t, 8 * frame);
        EXPECT_EQ(adapter.blink_state(next - kTick), adapter.blink_state(t));
        EXPECT_NE(adapter.blink_state(next), adapter.blink_state(t));
    }
}

}  // namespace
