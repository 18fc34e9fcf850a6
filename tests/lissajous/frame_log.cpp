/*
 * Registers an observer on the session's host that turns each presented frame into a Shot and
 * appends it to the log.
 */
#include "frame_log.h"

#include <utility>

namespace lissajous_test {

// The observer holds this and the session by reference, so the log must be built before the run
// and stay in place until it ends.
FrameLog::FrameLog(testpat::testing::Session& session,
                   std::function<bool(uint64_t frame)> keep_pages) {
    const auto& graphics = session.machine.graphics();
    session.host.observe([this, &session, &graphics, keep = std::move(keep_pages)](
                             uint64_t frame, const platform::host::PresentRequest&) {
        const auto& adapter = session.adapter();
        Shot shot;
        shot.frame = frame;
        shot.spell = graphics.counters.initgraphs;
        shot.visible_page = adapter.visible_page();
        shot.counters = graphics.counters;
        shot.colours = testpat::testing::shown_colours(adapter.palette);
        // An empty keep must be tested first, since calling it would throw.
        if (adapter.mode() == platform::vga::Mode::Graphics640x350 && (!keep || keep(frame))) {
            const auto visible = adapter.pixels.page_view(shot.visible_page);
            const auto hidden = adapter.pixels.page_view(1 - shot.visible_page);
            shot.visible.assign(visible.begin(), visible.end());
            shot.hidden.assign(hidden.begin(), hidden.end());
        }
        // Pushed even without pages, because frame() finds frame n at index n - 1.
        shots_.push_back(std::move(shot));
    });
}

}  // namespace lissajous_test
