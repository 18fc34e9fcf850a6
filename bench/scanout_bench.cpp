// Scan-out of the visible picture to RGB in each mode: what the host pays
// for every new picture before it uploads it.
#include <benchmark/benchmark.h>

#include <chrono>

#include "frame_budget.h"
#include "vga/adapter.h"
#include "vga/scanout.h"

namespace {

using namespace platform::vga;

// In graphics, neighbours in a row differ by 7 modulo 16 and each row of 640 shifts the colours by
// one: pixel 1 is 7, pixel 640 is 1. In text, characters run from A to z, and the mask keeps bit 7
// of the attribute clear, the VGA's blink bit: row 8, column 0 gives 128, stored as 0.
void fill_busy_picture(Adapter& adapter) {
    if (is_graphics(adapter.mode())) {
        auto page = adapter.pixels.page_for_writing(0);
        for (size_t i = 0; i < page.size(); ++i)
            page[i] = static_cast<uint8_t>((i * 7 + i / 640) & 15);
        return;
    }
    for (int row = 0; row < TextMemory::kRows; ++row)
        for (int column = 0; column < TextMemory::kColumns; ++column)
            adapter.text.put(column, row,
                             Cell{static_cast<uint8_t>('A' + (row + column) % 58),
                                  static_cast<uint8_t>((row * 16 + column) & 0x7f)});
}

void BM_ScanOut(benchmark::State& state) {
    Adapter adapter;
    // The mode comes before the fill, which asks the adapter whether to write pixels or text
    // cells.
    adapter.set_mode(static_cast<Mode>(state.range(0)));
    fill_busy_picture(adapter);
    Frame frame;
    // One scan outside the clock, so that any cost of a frame's first use stays out of the mean.
    scan_out(adapter, BlinkState{}, frame);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        scan_out(adapter, BlinkState{}, frame);
        benchmark::DoNotOptimize(frame.pixels.data());
        benchmark::ClobberMemory();
        testpat::bench::report_frame_time(
            state, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}
BENCHMARK(BM_ScanOut)
    ->ArgName("mode")
    ->Arg(static_cast<int>(Mode::Text80x25))
    ->Arg(static_cast<int>(Mode::Graphics640x350))
    ->Arg(static_cast<int>(Mode::Graphics640x480))
    ->UseManualTime();

}  // namespace
