// Pixel memory of the 16-colour graphics modes: one byte per pixel holding a
// colour index 0-15, two pages of up to 640x480.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace platform::vga {

class PixelMemory {
  public:
    static constexpr int kMaxPages = 2;
    static constexpr int kMaxWidth = 640;
    static constexpr int kMaxHeight = 480;

    PixelMemory();

    // Lays the memory out for a mode and clears every page to colour 0.
    void configure(int width, int height, int pages);

    int width() const { return width_; }
    int height() const { return height_; }
    int pages() const { return pages_; }

    // Off-page or off-screen reads give 0; such writes are ignored.
    uint8_t get(int page, int x, int y) const;
    void set(int page, int x, int y, uint8_t colour);
    void fill(int page, uint8_t colour);

    // Whole rows of a page, width() bytes each, for scan-out and for bulk
    // drawing; the mutable form counts as one change of the page.
    std::span<const uint8_t> page_view(int page) const;
    std::span<uint8_t> page_for_writing(int page);

    uint64_t generation(int page) const;

  private:
    bool valid_page(int page) const { return page >= 0 && page < pages_; }

    int width_ = 0;
    int height_ = 0;
    int pages_ = 0;
    std::array<std::vector<uint8_t>, kMaxPages> memory_;
    std::array<uint64_t, kMaxPages> generation_{};
};

}  // namespace platform::vga
