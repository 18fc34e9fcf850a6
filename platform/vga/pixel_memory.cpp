/*
 * Stores pixels row after row at the current mode's width, inside buffers sized once for the
 * largest mode. Each page has its own generation, raised by whatever may change it, which
 * picture_key reads for the visible page.
 */
#include "vga/pixel_memory.h"

#include <algorithm>

namespace platform::vga {

PixelMemory::PixelMemory() {
    // Allocated once for the largest mode, so mode changes never allocate.
    for (auto& page : memory_)
        page.assign(kMaxWidth * kMaxHeight, 0);
}

void PixelMemory::configure(int width, int height, int pages) {
    width_ = std::clamp(width, 0, kMaxWidth);
    height_ = std::clamp(height, 0, kMaxHeight);
    pages_ = std::clamp(pages, 0, kMaxPages);
    // Clears pages beyond the mode's count too, which is why fill checks against kMaxPages and not
    // valid_page.
    for (int page = 0; page < kMaxPages; ++page)
        fill(page, 0);
}

uint8_t PixelMemory::get(int page, int x, int y) const {
    if (!valid_page(page) || x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    // The stride is the mode's width: at width 640, x 3, y 2 is byte 1283.
    return memory_[page][y * width_ + x];
}

void PixelMemory::set(int page, int x, int y, uint8_t colour) {
    if (!valid_page(page) || x < 0 || y < 0 || x >= width_ || y >= height_) return;
    memory_[page][y * width_ + x] = colour & 0x0f;
    ++generation_[page];
}

// Only the mode's part of the page: a byte value, so this is one memset.
void PixelMemory::fill(int page, uint8_t colour) {
    if (page < 0 || page >= kMaxPages) return;
    const auto value = static_cast<uint8_t>(colour & 0x0f);
    std::fill_n(memory_[page].begin(), static_cast<size_t>(width_) * height_, value);
    ++generation_[page];
}

std::span<const uint8_t> PixelMemory::page_view(int page) const {
    if (!valid_page(page)) return {};
    return {memory_[page].data(), static_cast<size_t>(width_ * height_)};
}

std::span<uint8_t> PixelMemory::page_for_writing(int page) {
    if (!valid_page(page)) return {};
    // Counted when the span is handed out, so writes through a span kept for later go unnoticed by
    // picture keys.
    ++generation_[page];
    return {memory_[page].data(), static_cast<size_t>(width_ * height_)};
}

uint64_t PixelMemory::generation(int page) const {
    return page >= 0 && page < kMaxPages ? generation_[page] : 0;
}

}  // namespace platform::vga
