// The end-to-end tests use the test bed's names (tools/testbed: servers,
// processes, waiting) as their own, and the colours the screens show.
#pragma once

#include <chrono>
#include <cstdint>

#include "support/palette_colours.h"
#include "testbed/eventually.h"
#include "testbed/process.h"
#include "testbed/process_use.h"
#include "testbed/scratch_dir.h"
#include "testbed/screenshot.h"
#include "testbed/testing/process_end.h"
#include "testbed_names.h"

namespace testpat::e2e {

using namespace testpat::testbed;

// How long a test waits for what a working program shows at once (a
// picture, a window): long enough for the busiest machine, since a wait
// ends as soon as what it waits for holds. A first picture also waits for
// the program's start.
constexpr std::chrono::seconds kShowDeadline{15};
constexpr std::chrono::seconds kStartDeadline{30};

constexpr uint32_t kBlack = testpat::testing::kPaletteRgb[0];
constexpr uint32_t kGreen = testpat::testing::kPaletteRgb[2];
constexpr uint32_t kLightGrey = testpat::testing::kPaletteRgb[7];

}  // namespace testpat::e2e
