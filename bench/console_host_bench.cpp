// The console host's cost of a new picture: scaled to its place and
// written into the screen's buffer, for the modes at common display sizes.
// The screen is memory of the process's own, as a virtual GPU's buffers
// are; a real card's buffers take the same writes, one pass, never read.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "frame_budget.h"
#include "host/console/console_host.h"

namespace {

using platform::host::PictureScanner;
using platform::host::PictureShape;
using platform::host::Presentation;
using platform::host::PresentRequest;
using platform::host::Rgb;
using platform::host::Size;
using platform::host::console_host::Canvas;
using platform::host::console_host::ConsoleHost;
using platform::host::console_host::Screen;
using platform::vga::Mode;

// Two pixel buffers play the display's, and front_ is the index of the one on show. A flip
// completes at once and no vertical blanks are reported, so there is no hardware to wait for and
// the time measured is the host's own work.
class MemoryScreen final : public Screen {
  public:
    explicit MemoryScreen(Size size) : size_(size) {
        // Both buffers hold exactly width times height pixels, without padding, so rows lie width
        // pixels apart: the pitch that back_buffer gives out.
        for (auto& buffer : buffers_)
            buffer.assign(static_cast<size_t>(size.width) * size.height, 0);
    }
    Size size() const override { return size_; }
    platform::vga::Duration refresh_period() const override {
        return std::chrono::milliseconds{16};
    }
    bool reports_vblanks() const override { return false; }
    // With front_ at 0 this hands out buffer 1, and after a flip buffer 0, so the buffer drawn
    // into is never the one on show. The vectors are not resized after construction, so the
    // pointer stays good while the screen lives.
    Canvas back_buffer() override {
        return {buffers_[1 - front_].data(), size_.width, size_, 1 - front_};
    }
    bool flip() override {
        front_ = 1 - front_;
        return true;
    }
    bool request_vblank() override { return false; }
    int event_descriptor() const override { return -1; }
    Events read_events() override { return {}; }
    bool show_vga_mode(std::optional<Mode>) override { return false; }
    bool carries(Mode) const override { return false; }
    bool next_display() override { return false; }
    void release() override {}
    bool acquire() override { return true; }
    std::string why() const override { return {}; }

  private:
    Size size_;
    std::vector<Rgb> buffers_[2];
    int front_ = 0;
};

// A picture with a grid of lines 40 pixels apart, as the crosshatch is.
class Grid final : public PictureScanner {
  public:
    void scan_into(Rgb* pixels, int pitch, platform::vga::TextCellWidth cells,
                   platform::vga::PixelFormat format) const override {
        const int across = shape.width_with(cells);
        // The canvas format carries 0xff in its top byte, full opacity, where the other leaves
        // that byte zero; the green is 0xaa in both.
        const bool canvas = format == platform::vga::PixelFormat::CanvasRgba;
        const Rgb line = canvas ? 0xff00aa00 : 0x00aa00;
        const Rgb ground = canvas ? 0xff000000 : 0x000000;
        // Rows start pitch pixels apart, which may be more than the width, so pixels past the
        // width stay untouched. In row 1, x 40 is line and x 41 is ground; row 40 is line all
        // along.
        for (int y = 0; y < shape.height; ++y)
            for (int x = 0; x < across; ++x)
                pixels[static_cast<size_t>(y) * pitch + x] =
                    (x % 40 == 0 || y % 40 == 0) ? line : ground;
    }
    PictureShape shape;
};

class NoEvents final : public platform::host::EventSink {
    void on_key(platform::console::BiosKey) override {}
    void on_ctrl_break() override {}
    void on_close() override {}
    void on_display_lost(const std::string&) override {}
};

void BM_ConsoleHostNewPicture(benchmark::State& state) {
    const Size display{static_cast<int>(state.range(0)), static_cast<int>(state.range(1))};
    const auto mode = static_cast<Mode>(state.range(2));
    ConsoleHost::Parts parts;
    parts.screen = std::make_unique<MemoryScreen>(display);
    ConsoleHost host(std::move(parts), Presentation::Fill, false);
    Grid grid;
    grid.shape = PictureShape::of(mode);
    // The request keeps a pointer to the grid, so the grid has to outlive the loop, and its shape
    // must be set before it is copied here.
    PresentRequest frame{grid.shape, true, {}, 0, &grid};
    NoEvents sink;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // Drawn, flipped, and back at once: the wake time has passed.
        host.wait_events(frame, sink, start);
        testpat::bench::report_frame_time(
            state, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}

// Benchmark arguments are 64-bit integers, so each mode is cast here and cast back from range(2)
// in the benchmark.
constexpr auto kText = static_cast<int64_t>(Mode::Text80x25);
constexpr auto k350 = static_cast<int64_t>(Mode::Graphics640x350);
constexpr auto k480 = static_cast<int64_t>(Mode::Graphics640x480);

BENCHMARK(BM_ConsoleHostNewPicture)
    ->ArgNames({"width", "height", "mode"})
    ->Args({1280, 800, kText})
    ->Args({1920, 1080, k350})
    ->Args({1920, 1080, k480})
    ->Args({3840, 2160, k350})
    ->Args({720, 400, kText})
    ->Args({640, 480, k480})
    ->UseManualTime();

}  // namespace
