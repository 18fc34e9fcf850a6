/*
 * Finds the one CRTC whose picture is exactly a given monitor, or says in words why there is none.
 * It first gathers the CRTCs that show the monitor, by the outputs it names or else by overlapping
 * area, then accepts a single one whose area matches. A refusal has CRTC 0 and a reason built from
 * the display's number and, where some were found, the names of its outputs.
 */
#include "host/vga_modes/monitor_crtc.h"

#include <algorithm>
#include <utility>

namespace platform::host::vga_modes {

namespace {

// Strict comparisons: areas that only touch do not overlap, such as one from 0 to 1024 beside one
// starting at 1024.
bool overlap(const Area& a, const Area& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
}

bool inside(const Area& inner, const Area& outer) {
    return inner.x >= outer.x && inner.y >= outer.y &&
           inner.x + inner.width <= outer.x + outer.width &&
           inner.y + inner.height <= outer.y + outer.height;
}

bool carries(const CrtcPicture& crtc, Xid output) {
    return std::find(crtc.outputs.begin(), crtc.outputs.end(), output) != crtc.outputs.end();
}

std::string counted(size_t count) {
    static const char* const words[] = {"no", "one", "two", "three", "four"};
    return count < std::size(words) ? words[count] : std::to_string(count);
}

std::string joined(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names)
        text += (text.empty() ? "" : ", ") + name;
    return text;
}

}  // namespace

MonitorCrtc crtc_of_monitor(const x11::RandrMonitor& monitor, int number,
                            const std::vector<CrtcPicture>& crtcs,
                            const std::function<std::string(Xid)>& name_of) {
    const Area area{monitor.x, monitor.y, monitor.width, monitor.height};
    // The CRTCs of the outputs the monitor names, in its order; for one
    // that names none, those whose pictures share its area, left to right.
    std::vector<const CrtcPicture*> showing;
    std::vector<Xid> outputs;
    if (!monitor.outputs.empty()) {
        for (const Xid output : monitor.outputs) {
            const auto crtc = std::find_if(crtcs.begin(), crtcs.end(), [&](const CrtcPicture& c) {
                return carries(c, output);
            });
            // An output that no CRTC carries is left out of the names too.
            if (crtc == crtcs.end()) continue;
            outputs.push_back(output);
            // Outputs mirrored from one CRTC must count it once, or the monitor would be refused
            // as several.
            if (std::find(showing.begin(), showing.end(), &*crtc) == showing.end())
                showing.push_back(&*crtc);
        }
    } else {
        for (const CrtcPicture& crtc : crtcs)
            if (overlap(crtc.area, area)) showing.push_back(&crtc);
        std::stable_sort(showing.begin(), showing.end(), [](const auto* a, const auto* b) {
            return a->area.x != b->area.x ? a->area.x < b->area.x : a->area.y < b->area.y;
        });
        for (const CrtcPicture* crtc : showing)
            outputs.insert(outputs.end(), crtc->outputs.begin(), crtc->outputs.end());
    }

    const std::string display = "display " + std::to_string(number);
    const auto refused = [](std::string why) { return MonitorCrtc{0, {}, std::move(why)}; };
    if (showing.empty()) return refused(display + " is shown by no output");
    std::vector<std::string> names;
    // Appends to names, so each path calls it once, and before reading names.size().
    const auto named = [&] {
        for (const Xid output : outputs)
            names.push_back(name_of(output));
        return joined(names);
    };
    // The count given is of outputs, not CRTCs: two CRTCs carrying three outputs between them give
    // "three outputs".
    if (showing.size() > 1) {
        const std::string list = named();
        return refused(display + " is " + counted(names.size()) + " outputs (" + list + ")");
    }
    const CrtcPicture& crtc = *showing.front();
    // Either area may match; the result carries the monitor's own.
    if (crtc.area == area || crtc.desktop_area == area) return {crtc.crtc, area, ""};
    const std::string list = named();
    const std::string output = (names.size() == 1 ? "output " : "outputs ") + list;
    // On a 1024x768 CRTC at 0,0, a 512x768 monitor at 0,0 is part of it, and a 1280x768 one
    // reaches beyond.
    if (inside(area, crtc.area)) return refused(display + " is part of " + output);
    return refused(display + " reaches beyond " + output);
}

}  // namespace platform::host::vga_modes
