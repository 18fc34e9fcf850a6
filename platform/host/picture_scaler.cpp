#include "host/picture_scaler.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace platform::host {

namespace {

int channel(Rgb rgb, int shift) {
    return static_cast<int>((rgb >> shift) & 0xff);
}

// Of the pixels `first` .. `first + count - 1` of a line of `total`, `step`
// apart from `line`, the one farthest from the average colour around them
// (the run and one pixel either side); the earliest of equals. A thin line
// is rare around itself, so it wins over the ground it stands on.
Rgb standing_out(const Rgb* line, int first, int count, int total, size_t step) {
    const int from = std::max(first - 1, 0);
    const int to = std::min(first + count + 1, total);
    const int64_t around = to - from;
    int64_t sum[3] = {0, 0, 0};
    for (int i = from; i < to; ++i)
        for (int c = 0; c < 3; ++c)
            sum[c] += channel(line[i * step], 16 - 8 * c);
    Rgb best = line[first * step];
    int64_t best_distance = -1;
    for (int i = first; i < first + count; ++i) {
        const Rgb rgb = line[i * step];
        int64_t distance = 0;
        for (int c = 0; c < 3; ++c) {
            const int64_t d = int64_t{channel(rgb, 16 - 8 * c)} * around - sum[c];
            distance += d * d;
        }
        if (distance > best_distance) {
            best = rgb;
            best_distance = distance;
        }
    }
    return best;
}

// Most of a picture is plain: a run of one colour is that colour, and
// standing_out is asked only where it is not.
inline bool plain(const Rgb* line, int first, int count, size_t step) {
    const Rgb colour = line[first * step];
    for (int i = first + 1; i < first + count; ++i)
        if (line[i * step] != colour) return false;
    return true;
}

}  // namespace

void PictureScaler::map_axis(int source, int destination, std::vector<Span>& spans) {
    spans.resize(static_cast<size_t>(std::max(destination, 0)));
    const int64_t s = source;
    const int64_t d = destination;
    for (int64_t i = 0; i < d; ++i) {
        if (d >= s) {
            spans[i] = {static_cast<int>((2 * i + 1) * s / (2 * d)), 1};
        } else {
            // The source pixels under [i, i + 1) of the destination.
            const int64_t first = i * s / d;
            const int64_t end = ((i + 1) * s + d - 1) / d;
            spans[i] = {static_cast<int>(first), static_cast<int>(end - first)};
        }
    }
}

void PictureScaler::map(Size source, Size size) {
    if (source == mapped_source_ && size == mapped_size_) return;
    map_axis(source.width, size.width, columns_);
    map_axis(source.height, size.height, lines_);
    mapped_source_ = source;
    mapped_size_ = size;
}

void PictureScaler::draw(const PresentRequest& frame, const Placement& placement, Rgb* pixels,
                         int pitch) {
    const Size source = placement.source;
    if (source.width == placement.destination.width &&
        source.height == placement.destination.height) {
        frame.scan_into(pixels, pitch, placement.cells);  // pixel for pixel
        return;
    }
    scanned_.resize(static_cast<size_t>(source.width) * source.height);
    frame.scan_into(scanned_.data(), source.width, placement.cells);
    scale(scanned_.data(), source, source.width, pixels,
          {placement.destination.width, placement.destination.height}, pitch);
}

void PictureScaler::draw_in_place(const PresentRequest& frame, const Placement& placement,
                                  Rgb* pixels, int pitch) {
    const Size source = placement.source;
    const Size size{placement.destination.width, placement.destination.height};
    if (source.width > size.width || source.height > size.height || source.width <= 0 ||
        source.height <= 0) {
        draw(frame, placement, pixels, pitch);
        return;
    }
    frame.scan_into(pixels, pitch, placement.cells);
    if (source != size) enlarge_in_place(source, size, pixels, pitch);
}

// Source row r stands in line r. Every line that shows it is line r or
// below (line y shows row floor((y + 1/2) * S / D) <= y), so going from the
// bottom up, the lines written hold only rows already enlarged; the row is
// read out first, for the one case where its first line is its own.
void PictureScaler::enlarge_in_place(Size source, Size size, Rgb* pixels, int pitch) {
    map(source, size);
    row_.resize(static_cast<size_t>(source.width));
    const size_t width = static_cast<size_t>(size.width);
    const size_t row_bytes = width * sizeof(Rgb);
    const auto line = [&](int y) { return pixels + static_cast<size_t>(y) * pitch; };
    for (int last = size.height - 1; last >= 0;) {
        const int row = lines_[last].first;
        int first = last;
        while (first > 0 && lines_[first - 1].first == row)
            --first;
        Rgb* to = line(first);
        if (source.width == size.width) {
            if (first != row) std::memcpy(to, line(row), row_bytes);
        } else {
            std::memcpy(row_.data(), line(row), row_.size() * sizeof(Rgb));
            const Span* span = columns_.data();
            for (size_t x = 0; x < width; ++x)
                to[x] = row_[span[x].first];
        }
        for (int y = first + 1; y <= last; ++y)
            std::memcpy(line(y), to, row_bytes);
        last = first - 1;
    }
}

void PictureScaler::scale(const Rgb* source, Size source_size, int source_pitch, Rgb* pixels,
                          Size size, int pitch) {
    scale_region(source, source_size, source_pitch, pixels, size, pitch,
                 {0, 0, size.width, size.height});
}

void PictureScaler::showing(const std::vector<Span>& spans, bool reduced, int from, int to,
                            int& first, int& end) {
    const int reach = reduced ? 1 : 0;
    const int count = static_cast<int>(spans.size());
    first = 0;
    while (first < count && spans[first].first + spans[first].count - 1 + reach < from)
        ++first;
    end = first;
    while (end < count && spans[end].first - reach < to)
        ++end;
}

Rect PictureScaler::region_showing(Size source_size, Size size, Rect changed) {
    if (changed.width <= 0 || changed.height <= 0 || size.width <= 0 || size.height <= 0) return {};
    map(source_size, size);
    int left = 0, right = 0, top = 0, bottom = 0;
    showing(columns_, size.width < source_size.width, changed.x, changed.x + changed.width, left,
            right);
    showing(lines_, size.height < source_size.height, changed.y, changed.y + changed.height, top,
            bottom);
    if (right <= left || bottom <= top) return {};
    return {left, top, right - left, bottom - top};
}

void PictureScaler::scale_region(const Rgb* source, Size source_size, int source_pitch, Rgb* pixels,
                                 Size size, int pitch, Rect region) {
    if (size.width <= 0 || size.height <= 0 || source_size.width <= 0 || source_size.height <= 0)
        return;
    map(source_size, size);

    const size_t width = static_cast<size_t>(size.width);
    const size_t row_bytes = width * sizeof(Rgb);
    const bool enlarged_across = size.width >= source_size.width;
    const auto across_part = [&](int y, Rgb* to, int left, int right) {
        const Rgb* from = source + static_cast<size_t>(y) * source_pitch;
        if (enlarged_across) {  // one source pixel each: a plain gather
            const Span* span = columns_.data();
            for (int x = left; x < right; ++x)
                to[x] = from[span[x].first];
            return;
        }
        for (int x = left; x < right; ++x) {
            const Span span = columns_[x];
            to[x] = plain(from, span.first, span.count, 1)
                        ? from[span.first]
                        : standing_out(from, span.first, span.count, source_size.width, 1);
        }
    };
    const auto across = [&](int y, Rgb* to) { across_part(y, to, 0, size.width); };

    // Enlarged down: each source row is scaled across once, into the first
    // line of the region that shows it, and copied to the lines after it.
    if (size.height >= source_size.height) {
        const int left = std::clamp(region.x, 0, size.width);
        const int right = std::clamp(region.x + region.width, left, size.width);
        const int top = std::clamp(region.y, 0, size.height);
        const int bottom = std::clamp(region.y + region.height, top, size.height);
        const size_t part_bytes = static_cast<size_t>(right - left) * sizeof(Rgb);
        const Rgb* previous = nullptr;
        int previous_row = -1;
        for (int y = top; y < bottom; ++y) {
            Rgb* to = pixels + static_cast<size_t>(y) * pitch;
            if (lines_[y].first == previous_row) {
                std::memcpy(to + left, previous + left, part_bytes);
                continue;
            }
            across_part(lines_[y].first, to, left, right);
            previous = to;
            previous_row = lines_[y].first;
        }
        return;
    }

    // Reduced down: every source row scaled across, then rows reduced into
    // one line that are all alike are copied, and the others looked at
    // column by column.
    rows_.resize(width * source_size.height);
    for (int y = 0; y < source_size.height; ++y)
        across(y, rows_.data() + y * width);
    for (int y = 0; y < size.height; ++y) {
        const Span span = lines_[y];
        Rgb* to = pixels + static_cast<size_t>(y) * pitch;
        const Rgb* first = rows_.data() + static_cast<size_t>(span.first) * width;
        bool same_rows = true;
        for (int i = 1; i < span.count && same_rows; ++i)
            same_rows = std::memcmp(first, first + i * width, row_bytes) == 0;
        if (same_rows) {
            std::memcpy(to, first, row_bytes);
            continue;
        }
        for (size_t x = 0; x < width; ++x) {
            const Rgb* column = rows_.data() + x;
            to[x] = plain(column, span.first, span.count, width)
                        ? column[span.first * width]
                        : standing_out(column, span.first, span.count, source_size.height, width);
        }
    }
}

}  // namespace platform::host
