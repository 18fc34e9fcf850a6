// Ten thousand pattern visits in one run of the program: every visit starts
// from the graphics library's defaults (its first picture is the first
// visit's picture again), and resident memory stays flat.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <fstream>
#include <map>
#include <string>

#include "support/session.h"

namespace testpat::testing {
namespace {

long resident_bytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}

uint64_t picture_hash(const platform::vga::Adapter& adapter) {
    uint64_t hash = 1469598103934665603ull;
    for (const uint8_t pixel : adapter.pixels.page_view(adapter.visible_page()))
        hash = (hash ^ pixel) * 1099511628211ull;
    return hash ^ adapter.palette.get(0);
}

TEST(Soak, TenThousandVisitsStartFromTheDefaultsWithFlatMemory) {
    constexpr int kVisits = 10'000;
    constexpr int kFramesInside = 3;
    Session session;
    // Visits 1 to 7 in turn: Down to the next entry, Enter, a few frames,
    // then Esc (or, in a chart, any key).
    std::map<uint64_t, int> first_picture_frame;  // frame -> entry visited
    uint64_t frame = 1;
    for (int visit = 0; visit < kVisits; ++visit) {
        const int entry = 1 + visit % 7;
        session.host.type_at(frame++, keys::kDown);
        if (entry == 1 && visit > 0) session.host.type_at(frame++, keys::kDown);  // over EXIT
        session.host.type_at(frame, keys::kEnter);
        first_picture_frame[frame + 2] = entry;
        frame += kFramesInside;
        session.host.type_at(frame++, keys::kEscape);
    }
    session.host.type_at(frame + 5, keys::kUp);
    session.host.type_at(frame + 6, keys::kEscape);

    std::array<uint64_t, 8> first_visit_picture{};
    int mismatches = 0, checked = 0;
    long resident_early = 0;
    int visits_seen = 0;
    session.host.observe([&](uint64_t at, const platform::host::PresentRequest&) {
        const auto visit = first_picture_frame.find(at);
        if (visit == first_picture_frame.end()) return;
        ++visits_seen;
        if (visits_seen == 1000) resident_early = resident_bytes();
        const int entry = visit->second;
        if (entry <= 2) return;  // the figures keep their phase from visit to visit
        const uint64_t hash = picture_hash(session.adapter());
        if (first_visit_picture[entry] == 0) {
            first_visit_picture[entry] = hash;
        } else {
            ++checked;
            mismatches += hash != first_visit_picture[entry];
        }
    });
    const RunResult result = session.run();
    const long resident_late = resident_bytes();

    EXPECT_EQ(result.reason, EndReason::Returned);
    EXPECT_EQ(visits_seen, kVisits);
    EXPECT_EQ(session.machine.graphics().counters.initgraphs, static_cast<uint64_t>(kVisits));
    EXPECT_GT(checked, kVisits / 2);
    EXPECT_EQ(mismatches, 0);
    EXPECT_LT(resident_late - resident_early, 1L << 20) << "resident memory grew";
}

}  // namespace
}  // namespace testpat::testing
