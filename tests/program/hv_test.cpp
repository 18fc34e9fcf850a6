// The HV regulation test: the dark and bright pictures, their 21-pass cycle,
// and keys that change colours without touching the cycle.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "grid_pictures.h"
#include "mtable.h"
#include "support/session.h"
#include "support/shown_colours.h"

namespace testpat::testing {
namespace {

enum class Kind { Black, Dark, Bright };

// What each pass leaves on the screen: black until pass 10; then the dark
// picture drawn in passes 10 + 21k and the bright one in passes 21 + 21k.
Kind kind_after_pass(int pass) {
    if (pass < 10) return Kind::Black;
    return (pass - 10) % 21 < 11 ? Kind::Dark : Kind::Bright;
}

// Every pass begins with one retrace wait, at whose vertical blank the
// picture of the pass before goes on the display: frame f shows what pass
// f - 1 left. A key typed at frame f is read in pass f.
Kind kind_on_frame(int frame) {
    return kind_after_pass(frame - 1);
}

// A stretch of frames showing one picture with colour 0 showing as
// `background`. Dark pictures have their grid in `grid`, under a white
// frame; bright ones are blue lines and frame on whatever colour 0 shows.
struct Span {
    int from, to;
    Kind kind;
    int grid;
    int background;
};

// The display, frame by frame.
struct Display {
    std::vector<Image> pictures;  // each distinct picture once, in order
    std::vector<size_t> picture_on_frame;
    std::vector<ShownColours> colours_on_frame;

    void watch(Session& s) {
        picture_on_frame.assign(1, 0);
        colours_on_frame.assign(1, {});
        s.host.observe([this, &s](uint64_t, const platform::host::PresentRequest&) {
            Image now = Image::visible(s.adapter());
            if (pictures.empty() || !(now == pictures.back())) pictures.push_back(std::move(now));
            picture_on_frame.push_back(pictures.size() - 1);
            colours_on_frame.push_back(shown_colours(s.adapter().palette));
        });
    }
    const Image& on(int frame) const { return pictures[picture_on_frame[frame]]; }
    int frames() const { return static_cast<int>(picture_on_frame.size()) - 1; }
};

Image picture_of(Kind kind, int grid) {
    switch (kind) {
        case Kind::Black:
            return Image(640, 480);
        case Kind::Dark:
            return crosshatch(static_cast<uint8_t>(grid), 15);
        case Kind::Bright:
            break;
    }
    return crosshatch(1, 1);
}

// The first frame in `spans` whose picture differs, described; else empty.
std::string check(const Display& display, const std::vector<Span>& spans) {
    for (const Span& span : spans) {
        const Image expected = picture_of(span.kind, span.grid);
        for (int frame = span.from; frame <= span.to; ++frame) {
            if (frame > display.frames()) return "frame " + std::to_string(frame) + " never shown";
            const std::string difference = first_difference(expected, display.on(frame));
            if (!difference.empty()) return "frame " + std::to_string(frame) + ": " + difference;
            const std::string colours =
                shown_colours_difference(display.colours_on_frame[frame], span.background);
            if (!colours.empty()) return "frame " + std::to_string(frame) + ": " + colours;
        }
    }
    return {};
}

// The undisturbed cycle over `frames` frames, in the first colours.
std::vector<Span> plain_cycle(int frames) {
    std::vector<Span> spans;
    for (int frame = 1; frame <= frames; ++frame) {
        const Kind kind = kind_on_frame(frame);
        if (spans.empty() || spans.back().kind != kind)
            spans.push_back({frame, frame, kind, 2, kind == Kind::Bright ? 15 : 0});
        spans.back().to = frame;
    }
    return spans;
}

TEST(HvTest, PassTable) {
    Session s;
    Display display;
    display.watch(s);
    s.host.close_at(130);
    EXPECT_EQ(s.run_routine(hvtest).reason, EndReason::PowerOff);

    // The table's documented rows, each on the display from the frame after
    // its pass: black until pass 10; the dark picture (green grid under a
    // white frame on black) drawn at passes 10, 31, 52, ...; the bright one
    // (blue lines and frame on white) at 21, 42, 63, ...
    struct Row {
        int pass;
        Image picture;
        int background;  // the colour that colour 0 shows
    };
    const Image black(640, 480), dark = crosshatch(2, 15), bright = crosshatch(1, 1);
    constexpr int kBlack = 0, kWhite = 15;
    const std::vector<Row> rows = {
        {1, black, kBlack},   {5, black, kBlack},   {9, black, kBlack},   {10, dark, kBlack},
        {20, dark, kBlack},   {31, dark, kBlack},   {41, dark, kBlack},   {52, dark, kBlack},
        {21, bright, kWhite}, {30, bright, kWhite}, {42, bright, kWhite}, {51, bright, kWhite},
        {63, bright, kWhite},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(first_difference(row.picture, display.on(row.pass + 1)), "")
            << "pass " << row.pass;
        EXPECT_EQ(shown_colours_difference(display.colours_on_frame[row.pass + 1], row.background),
                  "")
            << "pass " << row.pass;
    }
    EXPECT_EQ(check(display, plain_cycle(129)), "");
    // One clear per picture drawn: the dark ones at passes 10, 31, 52, ...
    // and the bright ones at 21, 42, ... up to pass 129.
    EXPECT_EQ(s.machine.graphics().counters.clears, 6u + 6u);
}

TEST(HvTest, KeysChangeTheColoursNotTheCycle) {
    struct Key {
        uint64_t frame;
        BiosKey key;
    };
    struct Case {
        const char* name;
        std::vector<Key> keys;
        std::vector<Span> spans;
    };
    const std::vector<Case> cases = {
        {"PgUp in the bright half shows at once and stays until the next bright picture",
         {{24, keys::kPageUp}, {25, keys::kPageUp}},
         {{1, 10, Kind::Black, 0, 0},
          {11, 21, Kind::Dark, 2, 0},
          {22, 24, Kind::Bright, 1, 15},
          {25, 25, Kind::Bright, 1, 1},
          {26, 31, Kind::Bright, 1, 2},
          {32, 42, Kind::Dark, 2, 2},
          {43, 52, Kind::Bright, 1, 15},
          {53, 63, Kind::Dark, 2, 2}}},
        {"PgDn in the dark half shows at once",
         {{12, keys::kPageDown}},
         {{11, 12, Kind::Dark, 2, 0},
          {13, 21, Kind::Dark, 2, 15},
          {22, 31, Kind::Bright, 1, 15},
          {32, 42, Kind::Dark, 2, 15}}},
        {"Up in the bright half shows from the next dark picture",
         {{25, keys::kUp}},
         {{22, 31, Kind::Bright, 1, 15},
          {32, 42, Kind::Dark, 3, 0},
          {43, 52, Kind::Bright, 1, 15}}},
        {"Down in the dark half waits for the next dark picture",
         {{12, keys::kDown}, {13, keys::character('P')}, {14, keys::kDown}},
         {{11, 21, Kind::Dark, 2, 0}, {22, 31, Kind::Bright, 1, 15}, {32, 42, Kind::Dark, 15, 0}}},
        {"other keys do nothing",
         {{12, keys::kLeft},
          {14, keys::kCtrlPageUp},
          {16, keys::kCtrlPageDown},
          {25, keys::character('x')},
          {27, keys::kRight},
          {29, keys::kF1}},
         plain_cycle(63)},
        {"a flood is taken one key a pass: fifteen kept, the colour wraps, the cycle holds",
         std::vector<Key>(40, Key{12, keys::kUp}),
         {{11, 21, Kind::Dark, 2, 0}, {22, 31, Kind::Bright, 1, 15}, {32, 42, Kind::Dark, 1, 0}}},
    };
    for (const Case& c : cases) {
        Session s;
        Display display;
        display.watch(s);
        for (const Key& k : c.keys)
            s.host.type_at(k.frame, k.key);
        s.host.close_at(c.spans.back().to + 1);
        EXPECT_EQ(s.run_routine(hvtest).reason, EndReason::PowerOff) << c.name;
        EXPECT_EQ(check(display, c.spans), "") << c.name;
    }
}

TEST(HvTest, EnterAndEscLeave) {
    for (const BiosKey key : {keys::kEnter, keys::kEscape, BiosKey{13, 0}, BiosKey{27, 0}}) {
        for (uint64_t frame : {3u, 15u, 25u}) {
            Session s;
            s.host.type_at(frame, key);
            s.host.close_at(200);
            EXPECT_EQ(s.run_routine(hvtest).reason, EndReason::Returned) << frame;
            EXPECT_EQ(s.adapter().mode(), platform::vga::Mode::Text80x25);
            EXPECT_EQ(s.host.frame(), frame) << "leaves in the pass that reads the key";
        }
    }
}

// Every code there is, plain and extended, one a frame: whatever the keys
// do to the colours, each frame shows the picture kind the pass table gives,
// every colour stays a colour of the palette, and Esc still leaves.
TEST(HvTest, EveryKeyCode) {
    std::vector<BiosKey> script;
    for (int code = 0; code < 256; ++code) {
        if (code == 13 || code == 27) continue;
        if (code != 0) script.push_back(BiosKey{0, static_cast<uint8_t>(code)});
        script.push_back(BiosKey{static_cast<uint8_t>(code), 0});
    }
    std::vector<Image> dark;
    for (int grid = 0; grid < 16; ++grid)
        dark.push_back(picture_of(Kind::Dark, grid));
    const Image black = picture_of(Kind::Black, 0), bright = picture_of(Kind::Bright, 1);

    Session s;
    Display display;
    display.watch(s);
    const uint64_t frame = s.host.type_from(1, script);
    s.host.type_at(frame, keys::kEscape);
    EXPECT_EQ(s.run_routine(hvtest).reason, EndReason::Returned);

    ASSERT_EQ(display.frames(), static_cast<int>(frame));
    for (int f = 1; f <= display.frames(); ++f) {
        const Image& shown = display.on(f);
        const Kind kind = kind_on_frame(f);
        bool fits = kind == Kind::Black ? shown == black : kind == Kind::Bright && shown == bright;
        if (kind == Kind::Dark)
            for (const Image& d : dark)
                fits = fits || shown == d;
        // A dark picture that does not fit is compared with the one in the
        // colour its first grid crossing shows.
        const auto& expected = kind == Kind::Black    ? black
                               : kind == Kind::Bright ? bright
                                                      : dark[shown.at(40, 40) & 15];
        ASSERT_TRUE(fits) << "frame " << f << ": " << first_difference(expected, shown);
        bool palette_colours = false;
        for (int background = 0; background < 16; ++background)
            palette_colours =
                palette_colours ||
                shown_colours_difference(display.colours_on_frame[f], background).empty();
        ASSERT_TRUE(palette_colours)
            << "frame " << f << ": " << shown_colours_difference(display.colours_on_frame[f]);
    }
}

}  // namespace
}  // namespace testpat::testing
