// The two colour-bar charts: their pictures, and how any key ends them.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>
#include <vector>

#include "graphics/graphics.h"
#include "mtable.h"
#include "support/image.h"
#include "support/reference_text.h"
#include "support/session.h"
#include "support/shown_colours.h"
#include "text_screen.h"

namespace testpat::testing {
namespace {

constexpr uint8_t kWhite = 15;

// Chart #1 as it shows once later boxes have covered shared edges.
Image chart1_picture() {
    struct Band {
        int y0, y1;
        std::vector<int> column_starts;  // the last entry is one past the band
        std::vector<uint8_t> colours;
    };
    const std::array<Band, 3> bands = {{
        {0, 359, {0, 92, 183, 274, 365, 456, 547, 640}, {15, 14, 3, 2, 5, 4, 1}},
        {360, 390, {0, 92, 183, 274, 365, 456, 547, 640}, {1, 0, 5, 0, 3, 0, 15}},
        {391, 479, {0, 110, 220, 330, 441, 640}, {4, 2, 1, 15, 0}},
    }};
    Image picture(640, 480);
    for (const Band& band : bands)
        for (size_t n = 0; n < band.colours.size(); ++n)
            picture.box(band.column_starts[n], band.y0, band.column_starts[n + 1] - 1, band.y1,
                        band.colours[n]);
    return picture;
}

struct Label {
    int x, y;
    std::string_view text;
    bool descender;  // has a letter that reaches below the baseline
};

std::vector<Label> chart2_labels() {
    const std::array<std::string_view, 15> bars = {"Blue",  "Green", "Cyan",  "Red",    "Magnta",
                                                   "Brown", "LtGry", "DkGry", "LtBlu",  "LtGrn",
                                                   "LtCyn", "LtRed", "LtMag", "Yellow", "White"};
    std::vector<Label> labels;
    for (int n = 0; n < 15; ++n)
        labels.push_back({5 + 43 * n, 340, bars[n], bars[n].find_first_of("ygp") != bars[n].npos});
    labels.push_back({95, 440, "Blue", false});
    labels.push_back({305, 440, "Green", false});
    labels.push_back({505, 440, "Red", false});
    return labels;
}

// The labels in white at their documented places, in the small font at
// its own size as the font's strokes give it (support/reference_text.h).
Image chart2_labels_alone() {
    Image labels(640, 480);
    for (const Label& label : chart2_labels())
        labels = reference_text(std::move(labels), label.x, label.y, label.text, {}, kWhite);
    return labels;
}

// Chart #2: the frame, the bars as they show after each has covered the
// right end of the one before, the three boxes, and the labels.
Image chart2_picture() {
    Image picture(640, 480);
    picture.box(0, 0, 639, 0, kWhite);
    picture.box(0, 479, 639, 479, kWhite);
    picture.box(0, 0, 0, 479, kWhite);
    picture.box(639, 0, 639, 479, kWhite);
    for (int n = 0; n < 14; ++n)
        picture.box(43 * n, 0, 43 * n + 42, 320, static_cast<uint8_t>(n + 1));
    picture.box(602, 0, 639, 320, kWhite);
    picture.box(40, 390, 190, 430, 1);
    picture.box(250, 390, 400, 430, 2);
    picture.box(450, 390, 600, 430, 4);
    const Image labels = chart2_labels_alone();
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            if (labels.at(x, y) != 0) picture.set(x, y, labels.at(x, y));
    return picture;
}

TEST(Chart1, Picture) {
    Session s;
    EXPECT_EQ(s.run_routine(cbarpgm).reason, EndReason::PowerOff);  // waiting for its key
    EXPECT_EQ(s.adapter().mode(), platform::vga::Mode::Graphics640x480);
    EXPECT_EQ(first_difference(chart1_picture(), Image::visible(s.adapter())), "");
    EXPECT_EQ(shown_colours_difference(s.adapter().palette), "");
    EXPECT_EQ(s.machine.graphics().counters.texts, 0u);
}

TEST(Chart2, Picture) {
    Session s;
    EXPECT_EQ(s.run_routine(cbarpgm2).reason, EndReason::PowerOff);
    const Image shown = Image::visible(s.adapter());
    EXPECT_EQ(first_difference(chart2_picture(), shown), "");
    EXPECT_EQ(shown_colours_difference(s.adapter().palette), "");
    EXPECT_EQ(s.machine.graphics().counters.texts, 18u);

    // Each label in the chart: white on black, its left edge at x and the
    // tops of its capitals at y; capitals stand 7 pixels above the baseline
    // and descenders reach about 2 below it.
    for (const Label& label : chart2_labels()) {
        int left = 640, top = 480, bottom = -1;
        for (int y = label.y - 4; y < label.y + 16; ++y) {
            for (int x = label.x - 4; x < std::min(label.x + 40, 639); ++x) {  // not the frame
                const uint8_t colour = shown.at(x, y);
                if (colour == 0) continue;
                ASSERT_EQ(colour, kWhite) << label.text << " at " << x << ", " << y;
                left = std::min(left, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
        EXPECT_EQ(top, label.y) << label.text;
        EXPECT_GE(left, label.x) << label.text;
        EXPECT_LE(left, label.x + 2) << label.text;
        if (label.descender) {
            EXPECT_GE(bottom, label.y + 8) << label.text;
            EXPECT_LE(bottom, label.y + 10) << label.text;
        } else {
            EXPECT_EQ(bottom, label.y + 7) << label.text;
        }
    }
}

// Through the menu: chart #2 twice, the first visit seen on the display
// while it waits for its key.
TEST(Chart2, SecondVisitShowsTheSamePicture) {
    Session s;
    s.host.type_from(1, {keys::kDown, keys::kDown, keys::kDown, keys::kDown, keys::kEnter});
    s.host.type_at(10, keys::character('x'));
    s.host.type_at(12, keys::kEnter);
    Image first(640, 480);
    s.host.observe([&](uint64_t frame, const platform::host::PresentRequest&) {
        if (frame == 8) first = Image::visible(s.adapter());
    });
    EXPECT_EQ(s.run().reason, EndReason::PowerOff);  // waiting in the second visit
    const Image second = Image::visible(s.adapter());
    EXPECT_EQ(first_difference(chart2_picture(), first), "");
    EXPECT_EQ(first_difference(first, second), "");
    EXPECT_EQ(s.machine.graphics().counters.initgraphs, 2u);
}

TEST(Charts, AnyKeyEndsThem) {
    for (void (*chart)() : {cbarpgm, cbarpgm2}) {
        for (const BiosKey key : {keys::kEnter, keys::kEscape, keys::character('a'), keys::kCtrlC,
                                  keys::kLeft, keys::kF1, BiosKey{0x39, ' '}}) {
            Session s;
            s.host.type_at(3, key);
            EXPECT_EQ(s.run_routine(chart).reason, EndReason::Returned);
            EXPECT_EQ(s.adapter().mode(), platform::vga::Mode::Text80x25);
        }
    }
}

// A chart reads one code: an extended key leaves its second code to the
// menu, which acts on it.
TEST(Charts, TheMenuTakesWhatAnExtendedKeyLeaves) {
    struct Case {
        const char* name;
        BiosKey key;
        EndReason reason;
        int selected;  // -1: the help page is showing
    };
    const std::vector<Case> cases = {
        {"Down moves the highlight", keys::kDown, EndReason::PowerOff, 4},
        {"Up moves the highlight", keys::kUp, EndReason::PowerOff, 2},
        {"F1 opens the help page", keys::kF1, EndReason::PowerOff, -1},
        {"a second code of 27 is Esc", BiosKey{27, 0}, EndReason::Returned, 0},
        {"Left does nothing", keys::kLeft, EndReason::PowerOff, 3},
    };
    for (const Case& c : cases) {
        Session s;
        s.host.type_from(1, {keys::kDown, keys::kDown, keys::kDown, keys::kEnter, c.key});
        EXPECT_EQ(s.run().reason, c.reason) << c.name;
        if (c.reason != EndReason::PowerOff) continue;
        const TextScreen screen = TextScreen::of(s.adapter());
        if (c.selected < 0) {
            EXPECT_EQ(s.row_text(1).substr(2, 11), "Directions:") << c.name;
        } else {
            EXPECT_EQ(first_difference(menu_screen(c.selected, kBlackOnBlack), screen), "")
                << c.name;
        }
    }
}

// Enter and a key typed in the same moment: the chart is drawn whole, then
// the waiting key ends it at once.
TEST(Charts, AKeyTypedBeforeTheDrawingEndsTheChartOnceDrawn) {
    struct Case {
        int entry;
        uint64_t fills, texts;
    };
    for (const Case c : {Case{3, 18, 0}, Case{4, 18, 18}}) {
        Session s;
        const uint64_t frame = s.host.type_from(1, std::vector(c.entry, keys::kDown));
        s.host.type_at(frame, keys::kEnter);
        s.host.type_at(frame, keys::character('x'));
        EXPECT_EQ(s.run().reason, EndReason::PowerOff);
        EXPECT_EQ(
            first_difference(menu_screen(c.entry, kBlackOnBlack), TextScreen::of(s.adapter())), "");
        EXPECT_EQ(s.machine.graphics().counters.fills, c.fills);
        EXPECT_EQ(s.machine.graphics().counters.texts, c.texts);
    }
}

}  // namespace
}  // namespace testpat::testing
