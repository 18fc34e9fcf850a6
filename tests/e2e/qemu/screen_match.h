// Whether a virtual PC's display shows what testpat shows after a key
// script: the real program run headlessly with the same keys (as
// testpat-snapshot runs it), each of its frames placed and scaled to the
// display's size by the hosts' own rule (host/placement, host/picture_scaler),
// and compared with a screendump pixel for pixel.
//
// An animated pattern shows a frame the test cannot name (its phase counts
// the refreshes since it began), so every frame after the script's last key
// is a candidate, up to a whole cycle of the phase: the screendump is read
// back at the source's resolution through the scaler's own mapping to find
// the frame, and that frame is then compared whole.
#pragma once

#include <string>
#include <vector>

#include "host/presentation.h"
#include "testbed/x_server.h"
#include "testbed_names.h"

namespace testpat::e2e {

struct ScreenMatch {
    bool matched = false;
    uint64_t frame = 0;      // the headless frame the display showed
    std::string difference;  // when not matched, what differs, briefly
};

// `script` in testpat-snapshot's words ("Down Enter PgUp"), one key a
// frame from frame 1. `presentation` as testpat was told.
ScreenMatch match_screen(
    const Screenshot& shot, const std::vector<std::string>& script,
    platform::host::Presentation presentation = platform::host::Presentation::Fill);

// What a display of `width` x `height` shows at `frame` of that script:
// for a screen that stays as it is (the menu before any key), one picture
// to compare many screendumps with.
std::vector<uint32_t> screen_at(
    int width, int height, const std::vector<std::string>& script, uint64_t frame,
    platform::host::Presentation presentation = platform::host::Presentation::Fill);

// match_screen, and on a mismatch the screendump and the picture of the
// frame after the last key saved as PNG files, named in the message.
std::string report_screen_mismatch(
    const Screenshot& shot, const std::vector<std::string>& script, const std::string& name,
    platform::host::Presentation presentation = platform::host::Presentation::Fill);

}  // namespace testpat::e2e
