/*
 * Turns the output of `xrandr --verbose` into a report and tells two reports apart. xrandr_report
 * saves the output to a file and walks through its lines, remembering which output's section it is
 * in; placed, mode_header and timings each take apart one kind of line. configuration_difference
 * renders the outputs with described and compares the texts, so what described leaves out, such as
 * a mode's flags and clock, makes no difference.
 */
#include "xrandr_report.h"

#include <algorithm>
#include <sstream>

namespace testpat::e2e {

namespace {

// "DUMMY0 connected primary 720x400+0+0 (0x53e) normal ..." -> the geometry.
std::optional<Geometry> placed(const std::string& line) {
    // Tries word after word until one reads as WxH+X+Y: "720x400+0+0" gives 720 by 400 at 0, 0. An
    // output that is off has no such word and gives nullopt.
    std::istringstream words(line);
    for (std::string word; words >> word;) {
        int w = 0, h = 0, x = 0, y = 0;
        char by = 0, plus1 = 0, plus2 = 0;
        std::istringstream g(word);
        if (g >> w >> by >> h >> plus1 >> x >> plus2 >> y && by == 'x' && plus1 == '+' &&
            plus2 == '+')
            return Geometry{x, y, w, h};
    }
    return std::nullopt;
}

// "  head0 (0x5e) 60.000MHz *current +preferred"
std::optional<XrandrMode> mode_header(const std::string& line) {
    std::istringstream words(line);
    XrandrMode mode;
    std::string id, clock;
    if (!(words >> mode.name >> id >> clock) || id.size() < 3 || id.front() != '(' ||
        !clock.ends_with("MHz"))
        return std::nullopt;
    // stod stops at the unit, so "60.000MHz" gives 60.
    mode.clock_mhz = std::stod(clock);
    for (std::string flag; words >> flag;)
        mode.flags.push_back(flag);
    return mode;
}

// "h: width  720 start  738 end  846 total  900 skew    0 clock  31.47KHz"
// "v: height 400 start  412 end  414 total  449           clock  70.09Hz"
bool timings(const std::string& line, int (&into)[4], std::string* refresh) {
    // The labels are read only to step over them; the numbers count by position. The h line passes
    // no `refresh`, as its last word is a line rate.
    std::istringstream words(line);
    std::string axis, size_word, start_word, end_word, total_word;
    if (!(words >> axis >> size_word >> into[0] >> start_word >> into[1] >> end_word >> into[2] >>
          total_word >> into[3]))
        return false;
    if (refresh != nullptr) {
        std::string word, last;
        while (words >> word)
            last = word;
        // "70.09Hz" is kept as the text "70.09", so that comparing reports involves no rounding.
        if (!last.ends_with("Hz")) return false;
        *refresh = last.substr(0, last.size() - 2);
    }
    return true;
}

std::string described(const XrandrOutput& output) {
    std::ostringstream text;
    text << output.name << " " << output.at.width << "x" << output.at.height << "+" << output.at.x
         << "+" << output.at.y;
    if (const auto& m = output.current)
        text << " " << m->name << " h " << m->h[0] << " " << m->h[1] << " " << m->h[2] << " "
             << m->h[3] << " v " << m->v[0] << " " << m->v[1] << " " << m->v[2] << " " << m->v[3]
             << " " << m->refresh << " Hz";
    return text.str();
}

}  // namespace

std::string configuration_difference(const XrandrReport& before, const XrandrReport& after) {
    std::ostringstream difference;
    if (before.screen_width != after.screen_width || before.screen_height != after.screen_height)
        difference << "the screen " << before.screen_width << "x" << before.screen_height
                   << " became " << after.screen_width << "x" << after.screen_height << "\n";
    // Outputs are paired by position, not by name. With two before and one after, the second reads
    // "... became none".
    const size_t outputs = std::max(before.outputs.size(), after.outputs.size());
    for (size_t i = 0; i < outputs; ++i) {
        const std::string was = i < before.outputs.size() ? described(before.outputs[i]) : "none";
        const std::string is = i < after.outputs.size() ? described(after.outputs[i]) : "none";
        if (was != is) difference << was << " became " << is << "\n";
    }
    return difference.str();
}

bool have_xrandr() {
    return !find_on_path("xrandr").empty();
}

std::optional<XrandrReport> xrandr_report(const XServer& x, const std::string& scratch_dir) {
    const std::string path = scratch_dir + "/xrandr.txt";
    const auto status =
        run_tool({find_on_path("xrandr"), "--verbose"}, {"DISPLAY=" + x.display()}, path);
    if (!status || !status->exited() || status->code() != 0) return std::nullopt;
    XrandrReport report;
    report.text = read_file(path);
    std::istringstream lines(report.text);
    XrandrOutput* output = nullptr;
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("Screen ")) {
            const size_t current = line.find("current ");
            if (current != std::string::npos) {
                // Skips the 8 characters of "current ", so "current 1520 x 600, maximum ..." gives
                // 1520 and 600.
                std::istringstream size(line.substr(current + 8));
                char by = 0;
                size >> report.screen_width >> by >> report.screen_height;
            }
            continue;
        }
        // A line that is not indented starts a new output and ends the section before it.
        if (!line.empty() && line[0] != ' ' && line[0] != '\t') {
            output = nullptr;
            const std::optional<Geometry> at = placed(line);
            // The leading space matters: "disconnected" contains "connected" but not " connected".
            if (line.find(" connected") != std::string::npos && at) {
                report.outputs.push_back({line.substr(0, line.find(' ')), *at, std::nullopt});
                // Points into the vector, whose next push_back may move the elements; it is reset
                // above before that can happen.
                output = &report.outputs.back();
            }
            continue;
        }
        if (output == nullptr || line.find("*current") == std::string::npos) continue;
        std::optional<XrandrMode> mode = mode_header(line);
        // The two timing lines follow the mode's header and are taken from the same stream, so the
        // loop does not see them again. If either does not parse, the whole report is given up
        // rather than returned in part.
        std::string h_line, v_line;
        if (!mode || !std::getline(lines, h_line) || !std::getline(lines, v_line) ||
            !timings(h_line, mode->h, nullptr) || !timings(v_line, mode->v, &mode->refresh))
            return std::nullopt;
        output->current = *mode;
    }
    return report;
}

}  // namespace testpat::e2e
