/*
 * Replays a key script through the headless renderer and compares what it draws with a screenshot.
 * match_screen() hands the renderer a callback that sees the frames in turn and returns true at
 * the one it wants; screen_at() uses the same scheme to draw one known frame. Both place the
 * picture with place_picture() and the same scaler, so their results can be compared pixel for
 * pixel. report_screen_mismatch() runs the search first and draws a frame again only when the
 * search failed.
 */
#include "screen_match.h"

#include <map>
#include <stdexcept>
#include <tuple>

#include "host/picture_scaler.h"
#include "host/placement.h"
#include "key_script.h"
#include "screen_render.h"
#include "support/picture_files.h"

namespace testpat::e2e {

namespace {

using platform::host::Placement;
using platform::host::Presentation;
using platform::host::PresentRequest;
using platform::host::Size;
using platform::vga::Rgb;

// A whole cycle of the Lissajous figures' phase (its counter is taken
// AND 0x7ff), and a little more.
constexpr uint64_t kFramesSearched = 2048 + 64;

// Joins the words with spaces and has them parsed with 1 as the starting frame. A script the
// parser refuses throws std::invalid_argument with the parser's message, so a misspelt key does
// not pass for a display mismatch.
std::vector<tools::ScriptedKey> keys_of(const std::vector<std::string>& script) {
    std::string joined;
    for (const std::string& key : script)
        joined += key + " ";
    std::string error;
    auto keys = tools::parse_key_script(joined, 1, error);
    if (!keys) throw std::invalid_argument("key script: " + error);
    return *keys;
}

// The first frame with the whole script behind it. Only the last key is looked at, so the keys
// must be in frame order: three keys at frames 1, 2 and 3 give 4, and an empty script gives 1.
uint64_t frame_after(const std::vector<tools::ScriptedKey>& keys) {
    return keys.empty() ? 1 : keys.back().frame + 1;
}

// What the display shows of `shown`: the picture in its place, black
// around it, as a host draws it.
std::vector<uint32_t> on_display(const PresentRequest& shown, Size display,
                                 const Placement& placement,
                                 platform::host::PictureScaler& scaler) {
    std::vector<Rgb> pixels(static_cast<size_t>(display.width) * display.height, 0);
    // The scaler writes from the destination's top left corner with the display's width as its
    // stride, so what lies outside the destination keeps the black it was filled with. A
    // destination at (240,10) on a display 1920 wide starts at 10 * 1920 + 240 = 19440.
    const auto origin = static_cast<size_t>(placement.destination.y) * display.width +
                        static_cast<size_t>(placement.destination.x);
    scaler.draw(shown, placement, pixels.data() + origin, display.width);
    return pixels;
}

// For each source pixel of a placement, a display pixel that shows it (or
// -1): the scaler run over a picture whose pixels are their own indices.
class SourceMap {
  public:
    SourceMap(const Placement& placement, Size display) {
        const Size source = placement.source;
        const size_t count = static_cast<size_t>(source.width) * source.height;
        std::vector<Rgb> indices(count);
        for (size_t i = 0; i < count; ++i)
            indices[i] = static_cast<Rgb>(i);
        const Size area{placement.destination.width, placement.destination.height};
        std::vector<Rgb> scaled(static_cast<size_t>(area.width) * area.height);
        platform::host::PictureScaler scaler;
        scaler.scale(indices.data(), source, source.width, scaled.data(), area, area.width);
        // A source pixel that the scaler drops, as when the display is smaller than the picture,
        // keeps -1. One that is shown several times keeps the last place in row order: doubled
        // from (0,0) onto a display 640 wide, source pixel 0 covers offsets 0, 1, 640 and 641, and
        // 641 stays.
        shown_at_.assign(count, -1);
        for (int y = 0; y < area.height; ++y) {
            for (int x = 0; x < area.width; ++x) {
                const Rgb index = scaled[static_cast<size_t>(y) * area.width + x];
                if (index < count)
                    shown_at_[index] =
                        (placement.destination.y + y) * display.width + placement.destination.x + x;
            }
        }
    }
    // Whether every source pixel shows on the screenshot as in `source`.
    bool shows(const std::vector<Rgb>& source, const Screenshot& shot) const {
        // The source must have the size the map was built for, as both are indexed alike. Dropped
        // pixels are skipped, and the first difference ends the test, which keeps a search through
        // some two thousand frames quick.
        for (size_t i = 0; i < source.size(); ++i) {
            if (shown_at_[i] >= 0 && shot.pixels[static_cast<size_t>(shown_at_[i])] != source[i])
                return false;
        }
        return true;
    }

  private:
    std::vector<long> shown_at_;
};

}  // namespace

ScreenMatch match_screen(const Screenshot& shot, const std::vector<std::string>& script,
                         Presentation presentation) {
    const std::vector<tools::ScriptedKey> keys = keys_of(script);
    const uint64_t first = frame_after(keys);
    const Size display{shot.width, shot.height};
    // Building a map scales a whole picture, so each is kept for the length of the search. Display
    // and presentation are fixed within a call, which leaves the mode and the source size as the
    // key.
    std::map<std::tuple<int, int, int>, SourceMap> maps;
    platform::host::PictureScaler scaler;
    std::vector<Rgb> source;
    ScreenMatch match;
    tools::render_screens(
        keys, first + kFramesSearched, [&](uint64_t frame, const PresentRequest& shown) {
            // Earlier frames still have keys to come. They are rendered, since the later ones
            // depend on them, but not compared.
            if (frame < first) return false;
            const Placement placement =
                platform::host::place_picture(display, shown.shape, presentation);
            const auto key = std::make_tuple(static_cast<int>(shown.shape.mode),
                                             placement.source.width, placement.source.height);
            auto map = maps.find(key);
            if (map == maps.end()) map = maps.emplace(key, SourceMap(placement, display)).first;
            source.resize(static_cast<size_t>(placement.source.width) * placement.source.height);
            shown.scan_into(source.data(), placement.source.width, placement.cells);
            if (!map->second.shows(source, shot)) return false;
            // The frame found: the whole display must be it, pixel for pixel.
            const std::vector<uint32_t> expected = on_display(shown, display, placement, scaler);
            // The search ends here even when this comparison fails. The source pixels can agree
            // while the border, or a repeated pixel the map does not hold, differs; match.frame
            // then tells which frame it was.
            match.matched = expected == shot.pixels;
            match.frame = frame;
            if (!match.matched)
                match.difference = "frame " + std::to_string(frame) +
                                   " shows in its place, but not the whole display";
            return true;
        });
    // An empty difference here means that no candidate's source pixels agreed, and match.frame is
    // still 0. With two keys in the script the message names frames 3 to 3 + 2112 = 2115.
    if (!match.matched && match.difference.empty())
        match.difference = "no frame from " + std::to_string(first) + " to " +
                           std::to_string(first + kFramesSearched) + " is on the display";
    return match;
}

// Frames before the wanted one are run through without being drawn to the display's size. The
// result stays empty if the callback is never given that frame, so callers must check before they
// use the pixels.
std::vector<uint32_t> screen_at(int width, int height, const std::vector<std::string>& script,
                                uint64_t frame, Presentation presentation) {
    const Size display{width, height};
    std::vector<uint32_t> expected;
    platform::host::PictureScaler scaler;
    tools::render_screens(keys_of(script), frame,
                          [&](uint64_t rendered, const PresentRequest& shown) {
                              if (rendered != frame) return false;
                              const Placement placement =
                                  platform::host::place_picture(display, shown.shape, presentation);
                              expected = on_display(shown, display, placement, scaler);
                              return true;
                          });
    return expected;
}

std::string report_screen_mismatch(const Screenshot& shot, const std::vector<std::string>& script,
                                   const std::string& name, Presentation presentation) {
    const ScreenMatch match = match_screen(shot, script, presentation);
    if (match.matched) return {};
    // Frame 0 stands for none found, as candidates start at 1 or later. A frame that agreed in its
    // source pixels is the best one to show beside the screenshot; without one, the frame after
    // the last key is drawn.
    const uint64_t shown_frame = match.frame != 0 ? match.frame : frame_after(keys_of(script));
    const std::vector<uint32_t> expected =
        screen_at(shot.width, shot.height, script, shown_frame, presentation);
    std::string saved;
    if (!expected.empty())
        saved = testing::rgb_difference({shot.width, shot.height, expected.data()},
                                        {shot.width, shot.height, shot.pixels.data()});
    return name + ": " + match.difference + (saved.empty() ? "" : "; " + saved);
}

}  // namespace testpat::e2e
