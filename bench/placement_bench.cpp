// Scaling a scanned picture to its place: what the host pays for every new
// picture on top of scan-out, for each presentation at common display
// sizes, enlarged and reduced.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "frame_budget.h"
#include "host/picture_scaler.h"
#include "host/placement.h"

namespace {

using platform::host::Presentation;
using platform::host::Size;
using platform::vga::Mode;

// Only the scale call is timed: the placement, the source picture and the output buffer are made
// once, before the loop. The source has the size the placement reads from, the output the size of
// its destination, not of the whole display.
void BM_ScaleToPlace(benchmark::State& state) {
    const Size display{static_cast<int>(state.range(0)), static_cast<int>(state.range(1))};
    const auto mode = static_cast<Mode>(state.range(2));
    const auto presentation = static_cast<Presentation>(state.range(3));
    const auto placement =
        place_picture(display, platform::host::PictureShape::of(mode), presentation);
    const Size from = placement.source;
    const Size to{placement.destination.width, placement.destination.height};
    // A grid of lines 40 pixels apart, as the crosshatch is, or (the worst
    // case) a picture with no two neighbours alike.
    const bool noise = state.range(4) != 0;
    // In the noise picture the product wraps modulo 2 to the 32nd and keeps its low 24 bits. Pixel
    // 0 is 0 and pixel 1 is 0x3779b1; each step along a row adds that same amount, so side by side
    // pixels always differ.
    std::vector<platform::host::Rgb> source(static_cast<size_t>(from.width) * from.height);
    for (int y = 0; y < from.height; ++y)
        for (int x = 0; x < from.width; ++x)
            source[static_cast<size_t>(y) * from.width + x] =
                noise ? static_cast<uint32_t>((y * from.width + x) * 2654435761u) & 0xffffff
                : (x % 40 == 0 || y % 40 == 0) ? 0x00aa00
                                               : 0x000000;
    std::vector<platform::host::Rgb> out(static_cast<size_t>(to.width) * to.height);
    platform::host::PictureScaler scaler;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        scaler.scale(source.data(), from, from.width, out.data(), to, to.width);
        // Nothing reads the output, so these two keep the compiler from dropping the writes before
        // the clock is read.
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
        testpat::bench::report_frame_time(
            state, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}

constexpr auto kFill = static_cast<int64_t>(Presentation::Fill);
constexpr auto kInteger = static_cast<int64_t>(Presentation::Integer);
constexpr auto kStretch = static_cast<int64_t>(Presentation::Stretch);
constexpr auto kText = static_cast<int64_t>(Mode::Text80x25);
constexpr auto k350 = static_cast<int64_t>(Mode::Graphics640x350);
constexpr auto k480 = static_cast<int64_t>(Mode::Graphics640x480);

// The arguments are read by position as range(0) to range(4), so their order must match the
// benchmark's. The 480 by 320 display is smaller than the 640 by 480 picture, the reducing case,
// and runs with both the grid and the noise.
BENCHMARK(BM_ScaleToPlace)
    ->ArgNames({"width", "height", "mode", "presentation", "noise"})
    ->Args({1920, 1080, k350, kFill, 0})
    ->Args({1920, 1080, k350, kInteger, 0})
    ->Args({1920, 1080, k350, kStretch, 0})
    ->Args({1920, 1080, kText, kFill, 0})
    ->Args({1920, 1080, k480, kFill, 0})
    ->Args({3840, 2160, k350, kFill, 0})
    ->Args({640, 480, k480, kFill, 0})
    ->Args({480, 320, k480, kFill, 0})
    ->Args({480, 320, k480, kFill, 1})
    ->UseManualTime();

}  // namespace
