/*
 * Turns a held desktop configuration into one line of text and reads it back. Writing appends the
 * fields in a fixed order; reading cuts the display's name off first, splits the rest into a map
 * by key, then parses each value, so the order of the fields before the name does not matter on
 * the way in. A missing, repeated, unknown or malformed field makes the whole read fail, and no
 * partly filled configuration comes out.
 */
#include "host/vga_modes/desktop_config.h"

#include <charconv>
#include <map>

namespace platform::host::vga_modes {

// key=value fields separated by spaces, the display's name last since it
// is the only text:
//   root=1269 crtc=63 mode=94 at=0,0 rotation=1 outputs=78,79 screen=1024x768
//   mm=271x203 listed=78:96,79:96 created=96 display=:1
namespace {

// Starts with the space that parts it from the field before. An empty list still writes its key,
// as " created=", because reading requires every key.
void put_list(std::string& line, const char* key, const std::vector<Xid>& ids) {
    line.append(" ").append(key).append("=");
    for (size_t i = 0; i < ids.size(); ++i)
        line.append(i == 0 ? "" : ",").append(std::to_string(ids[i]));
}

// Reads numbers separated by `separator` from `text`, all of it.
template <typename Number>
std::optional<std::vector<Number>> numbers(std::string_view text, char separator) {
    std::vector<Number> values;
    // An empty list is a valid value, unlike the empty text after a trailing separator.
    if (text.empty()) return values;
    for (;;) {
        Number value{};
        // from_chars skips no spaces and fails on overflow; a minus sign is read only for signed
        // types, so "-1024,0" parses as a position but a negative id does not.
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (error != std::errc{}) return {};
        values.push_back(value);
        text.remove_prefix(static_cast<size_t>(end - text.data()));
        if (text.empty()) return values;
        if (text.front() != separator) return {};
        // With "78," nothing is left after this, and the next from_chars fails on the empty text.
        text.remove_prefix(1);
    }
}

// For fields of a fixed shape: "1024x768" with 'x' and 2 gives 1024 and 768, while "1024" is
// refused.
template <typename Number>
std::optional<std::vector<Number>> exactly(std::string_view text, char separator, size_t count) {
    auto values = numbers<Number>(text, separator);
    if (!values || values->size() != count) return {};
    return values;
}

}  // namespace

std::string to_line(const HeldDesktop& held) {
    const DesktopConfig& c = held.config;
    std::string line = "root=" + std::to_string(c.root) + " crtc=" + std::to_string(c.crtc) +
                       " mode=" + std::to_string(c.mode) + " at=" + std::to_string(c.x) + "," +
                       std::to_string(c.y) + " rotation=" + std::to_string(c.rotation);
    put_list(line, "outputs", c.outputs);
    line += " screen=" + std::to_string(c.screen_width) + "x" + std::to_string(c.screen_height) +
            " mm=" + std::to_string(c.screen_mm_width) + "x" + std::to_string(c.screen_mm_height);
    line += " listed=";
    for (size_t i = 0; i < c.listed.size(); ++i)
        line.append(i == 0 ? "" : ",")
            .append(std::to_string(c.listed[i].output))
            .append(":")
            .append(std::to_string(c.listed[i].mode));
    put_list(line, "created", c.created);
    return line + " display=" + held.display;
}

std::optional<HeldDesktop> from_line(std::string_view line) {
    constexpr std::string_view kDisplay = " display=";
    // The first match ends the fields; all that follows is the name, spaces included.
    const size_t display_at = line.find(kDisplay);
    if (display_at == std::string_view::npos) return {};
    HeldDesktop held;
    held.display = line.substr(display_at + kDisplay.size());
    if (held.display.empty() || held.display.find('\n') != std::string::npos) return {};

    std::map<std::string_view, std::string_view> fields;
    std::string_view rest = line.substr(0, display_at);
    while (!rest.empty()) {
        const size_t space = rest.find(' ');
        const std::string_view field = rest.substr(0, space);
        rest = space == std::string_view::npos ? std::string_view{} : rest.substr(space + 1);
        const size_t equals = field.find('=');
        if (equals == std::string_view::npos) return {};
        // emplace does not overwrite, so a repeated key shows as a failed insertion.
        if (!fields.emplace(field.substr(0, equals), field.substr(equals + 1)).second) return {};
    }
    for (const char* key :
         {"root", "crtc", "mode", "at", "rotation", "outputs", "screen", "mm", "listed", "created"})
        if (!fields.contains(key)) return {};
    // All ten keys are present by now, so another size means an unknown key.
    if (fields.size() != 10) return {};

    DesktopConfig& c = held.config;
    const auto root = exactly<Xid>(fields["root"], ',', 1);
    const auto crtc = exactly<Xid>(fields["crtc"], ',', 1);
    const auto mode = exactly<Xid>(fields["mode"], ',', 1);
    const auto at = exactly<int>(fields["at"], ',', 2);
    const auto rotation = exactly<int>(fields["rotation"], ',', 1);
    const auto outputs = numbers<Xid>(fields["outputs"], ',');
    const auto screen = exactly<int>(fields["screen"], 'x', 2);
    const auto mm = exactly<int>(fields["mm"], 'x', 2);
    const auto created = numbers<Xid>(fields["created"], ',');
    if (!root || !crtc || !mode || !at || !rotation || !outputs || !screen || !mm || !created)
        return {};
    c.root = root->front();
    c.crtc = crtc->front();
    c.mode = mode->front();
    c.x = (*at)[0];
    c.y = (*at)[1];
    c.rotation = rotation->front();
    c.outputs = *outputs;
    c.screen_width = (*screen)[0];
    c.screen_height = (*screen)[1];
    c.screen_mm_width = (*mm)[0];
    c.screen_mm_height = (*mm)[1];
    c.created = *created;
    std::string_view listed = fields["listed"];
    while (!listed.empty()) {
        const size_t comma = listed.find(',');
        // "78:96,79:96" gives output 78 with mode 96, then output 79 with mode 96.
        const auto pair = exactly<Xid>(listed.substr(0, comma), ':', 2);
        if (!pair) return {};
        c.listed.push_back({(*pair)[0], (*pair)[1]});
        listed = comma == std::string_view::npos ? std::string_view{} : listed.substr(comma + 1);
        // A trailing comma leaves nothing to parse, and the loop would end as if the list were
        // whole.
        if (comma != std::string_view::npos && listed.empty()) return {};
    }
    // The listed and created modes may be empty, but without a root, CRTC, mode or output there is
    // no configuration to give back.
    if (c.root == 0 || c.crtc == 0 || c.mode == 0 || c.outputs.empty()) return {};
    return held;
}

}  // namespace platform::host::vga_modes
