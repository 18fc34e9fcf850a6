// What the display showed at every vertical blank of a run: the visible and
// the hidden page, the colour each colour number showed and the graphics
// library's call counters.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "figure_reference.h"
#include "graphics/graphics.h"
#include "support/session.h"
#include "support/shown_colours.h"

namespace lissajous_test {

using testpat::testing::shown_colours_difference;

struct Shot {
    uint64_t frame = 0;
    uint64_t spell = 0;  // initgraph calls so far: which visit drew the frame
    int visible_page = 0;
    Page visible;  // the pages are empty outside the 640x350 mode, and for
    Page hidden;   // frames the log was told not to keep
    testpat::testing::ShownColours colours{};
    platform::graphics::CallCounters counters;
};

class FrameLog {
  public:
    // Logs every vertical blank of the session; keeps the pages of the
    // frames `keep_pages` selects, of all frames when it is not given.
    explicit FrameLog(testpat::testing::Session& session,
                      std::function<bool(uint64_t frame)> keep_pages = {});

    const std::vector<Shot>& shots() const { return shots_; }
    // Frames count from 1, the first vertical blank.
    const Shot& frame(uint64_t number) const { return shots_.at(number - 1); }

  private:
    std::vector<Shot> shots_;
};

}  // namespace lissajous_test
