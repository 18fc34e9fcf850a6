// The picture scanned and scaled to its place, sample by sample: never
// smoothed where it is enlarged, never losing a line or a dot where it is
// reduced.
//
// Each axis is scaled on its own. Enlarging, a pixel shows the source pixel
// under its centre (source index floor((i + 1/2) * S / D)), so every source
// column and row becomes floor(D/S) or ceil(D/S) pixels, none blended.
// Reducing, a pixel covers a run of source pixels and shows the one that
// stands out most from the run's average colour: a line or dot one pixel
// wide is kept, at its own colour, where plain sampling would drop it.
#pragma once

#include <vector>

#include "host/host.h"
#include "host/placement.h"

namespace platform::host {

class PictureScaler {
  public:
    // Scans `frame` with the placement's cells and writes it scaled to the
    // destination's size into `pixels`, rows `pitch` apart, the
    // destination's top left at pixels[0].
    void draw(const PresentRequest& frame, const Placement& placement, Rgb* pixels, int pitch);
    // The same, the picture scanned into the destination itself and
    // enlarged there, so no copy of it is kept; where it is reduced, as
    // draw(). Only for memory that is read as fast as it is written (not
    // a display's own, often uncached, buffer).
    void draw_in_place(const PresentRequest& frame, const Placement& placement, Rgb* pixels,
                       int pitch);

    // The same for a picture already scanned, `source` rows `source_pitch`
    // apart.
    void scale(const Rgb* source, Size source_size, int source_pitch, Rgb* pixels, Size size,
               int pitch);

    // The same, writing no more than `region` of the destination: the rest
    // of `pixels` is left as it was. (A picture reduced down is written
    // whole: each of its lines looks at several rows.)
    void scale_region(const Rgb* source, Size source_size, int source_pitch, Rgb* pixels, Size size,
                      int pitch, Rect region);

    // The part of a `size` destination whose pixels depend on the source
    // pixels in `changed`, of a `source_size` picture: what must be scaled
    // again after they changed. Empty when `changed` is.
    Rect region_showing(Size source_size, Size size, Rect changed);

  private:
    // Destination index i shows source indices first .. first + count - 1.
    struct Span {
        int first;
        int count;
    };
    static void map_axis(int source, int destination, std::vector<Span>& spans);
    // Enlarges the picture of `source` size scanned at the top left of the
    // destination of `size`, rows `pitch` apart, to the whole of it.
    void enlarge_in_place(Size source, Size size, Rgb* pixels, int pitch);
    // The spans of both axes for this source and destination, worked out
    // again only when either size changes.
    void map(Size source, Size size);
    // The destination indices first .. end - 1 whose spans, and the pixel
    // either side of a reduced span, reach source indices from .. to - 1.
    static void showing(const std::vector<Span>& spans, bool reduced, int from, int to, int& first,
                        int& end);

    std::vector<Rgb> scanned_;
    std::vector<Rgb> rows_;  // every source row scaled across, when reducing
    std::vector<Rgb> row_;   // one source row, while it is enlarged in place
    std::vector<Span> columns_;
    std::vector<Span> lines_;
    Size mapped_source_{-1, -1};
    Size mapped_size_{-1, -1};
};

}  // namespace platform::host
