/*
 * Splits the script at white space and walks its tokens once, keeping a running frame count: a
 * pause moves the count on, and a key is looked up and takes the current frame. The first bad
 * token ends the parse, and the keys gathered until then are dropped.
 */
#include "key_script.h"

#include <array>
#include <charconv>
#include <sstream>

#include "console/bios_keys.h"

namespace testpat::tools {

namespace {

using platform::console::BiosKey;
namespace keys = platform::console::keys;

struct NamedKey {
    std::string_view name;
    BiosKey key;
};

constexpr std::array kNamedKeys = {
    NamedKey{"Enter", keys::kEnter},
    NamedKey{"Esc", keys::kEscape},
    NamedKey{"F1", keys::kF1},
    NamedKey{"Up", keys::kUp},
    NamedKey{"Down", keys::kDown},
    NamedKey{"Left", keys::kLeft},
    NamedKey{"Right", keys::kRight},
    NamedKey{"PgUp", keys::kPageUp},
    NamedKey{"PgDn", keys::kPageDown},
    NamedKey{"Ctrl+PgUp", keys::kCtrlPageUp},
    NamedKey{"Ctrl+PgDn", keys::kCtrlPageDown},
    NamedKey{"Space", keys::character(' ')},
};

std::optional<BiosKey> key_named(std::string_view token) {
    for (const NamedKey& named : kNamedKeys)
        if (named.name == token) return named.key;
    // Printable ASCII but for the space, which separates tokens and so needs its name. Bytes from
    // 128 up fail one bound or the other, whether char is signed or not.
    if (token.size() == 1 && token[0] > ' ' && token[0] < 127) return keys::character(token[0]);
    return std::nullopt;
}

}  // namespace

std::optional<std::vector<ScriptedKey>> parse_key_script(std::string_view script,
                                                         uint64_t first_frame, std::string& error) {
    std::vector<ScriptedKey> scripted;
    uint64_t frame = first_frame;
    std::istringstream tokens{std::string(script)};
    std::string token;
    while (tokens >> token) {
        // A lone "+" is the plus key; only a longer token is a pause.
        if (token.size() > 1 && token[0] == '+') {
            uint64_t pause = 0;
            const auto [end, failure] =
                std::from_chars(token.data() + 1, token.data() + token.size(), pause);
            // from_chars stops quietly at the first non-digit, so "+3x" is caught by the end test
            // alone.
            if (failure != std::errc{} || end != token.data() + token.size()) {
                error = "not a number of frames: " + token;
                return std::nullopt;
            }
            frame += pause;
            continue;
        }
        const auto key = key_named(token);
        if (!key) {
            error = "not a key: " + token;
            return std::nullopt;
        }
        // From frame 0, "Down +30 Up" puts Down in frame 0 and Up in frame 31.
        scripted.push_back({frame++, *key});
    }
    return scripted;
}

}  // namespace testpat::tools
