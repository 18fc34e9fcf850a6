/*
 * Reads the arguments from left to right into one CommandLine, and builds the texts for help,
 * version and refusal. Each argument is split at its '=', given the next argument as its value if
 * it needs one, then matched by name; the first mistake returns at once through refuse. Help and
 * version are only noted in the loop and settled after it, so a mistake later on the line still
 * wins over them. Nothing here prints or exits: the caller acts on the action and the texts.
 */
#include "host/options/command_line.h"

#include <charconv>
#include <climits>
#include <optional>

#include "host/start_screens.h"

namespace platform::host {

namespace {

// Both views point into the caller's argument. An absent value differs from an empty one:
// '--scale=' has a value, the empty text, and is refused as a wrong name, not as a missing one.
struct Argument {
    std::string_view name;                  // up to any '='
    std::optional<std::string_view> value;  // after '='
};

// Cuts at the first '=' only, and only after two dashes: '--display=2' gives '--display' and '2',
// while '-h=2' stays whole and ends as an unknown option.
Argument split(std::string_view argument) {
    const size_t equals = argument.find('=');
    if (!argument.starts_with("--") || equals == std::string_view::npos) return {argument, {}};
    return {argument.substr(0, equals), argument.substr(equals + 1)};
}

std::string quoted(std::string_view text) {
    return std::string("'").append(text).append("'");
}

struct DisplayChoice {
    int index = 0;
    std::string beyond_int;  // the number, when too large for `index`
};

// A display number as the user counts them, from 1: digits only. One too
// large for an int is a display that cannot be there, not a malformed one.
std::optional<DisplayChoice> display_choice(std::string_view text) {
    // Checked before from_chars, which would accept a minus sign: '-1', '+1' and '2x' all stop
    // here.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) return {};
    // Drops leading zeros, so '007' reads as 7 and gives index 6. For all zeros the search finds
    // nothing, and the min turns that into the text's size: substr then returns an empty view
    // instead of throwing.
    const std::string_view digits = text.substr(std::min(text.find_first_not_of('0'), text.size()));
    if (digits.empty()) return {};  // 0
    int number = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    // INT_MAX cannot come from a number that fits, as the largest of those gives INT_MAX - 1. The
    // digits are kept as text for the message.
    if (error == std::errc::result_out_of_range) return DisplayChoice{INT_MAX, std::string(digits)};
    if (error != std::errc{} || end != digits.data() + digits.size()) return {};
    return DisplayChoice{number - 1, {}};
}

std::optional<Presentation> presentation_named(std::string_view text) {
    if (text == "fill") return Presentation::Fill;
    if (text == "integer") return Presentation::Integer;
    if (text == "stretch") return Presentation::Stretch;
    return {};
}

// An argument of the program's, which takes none.
std::string no_arguments(std::string_view argument) {
    return "unexpected argument " + quoted(argument) + ": the program takes no arguments";
}

// Starts from a fresh CommandLine, so options read before the mistake are dropped.
CommandLine refuse(std::string error) {
    CommandLine refused;
    refused.action = CommandLine::Action::Refuse;
    refused.error = std::move(error);
    return refused;
}

}  // namespace

CommandLine parse_command_line(const std::vector<std::string_view>& arguments) {
    CommandLine line;
    bool help = false;
    bool version = false;
    for (size_t i = 0; i < arguments.size(); ++i) {
        // The end of the options (POSIX): what follows would be the
        // program's own arguments, and it takes none.
        if (arguments[i] == "--") {
            // A '--' with nothing after it is accepted and simply ends the loop.
            if (i + 1 == arguments.size()) break;
            const std::string_view next = arguments[i + 1];
            if (!next.starts_with("-")) return refuse(no_arguments(next));
            return refuse(quoted(next) +
                          " after '--' is not an option: the program takes no arguments");
        }
        const Argument argument = split(arguments[i]);
        const std::string_view name = argument.name;
        // Must list every option whose branch below reads `value`: one left out would have its '='
        // form refused and would never be given the next argument.
        const bool takes_value = name == "--display" || name == "--scale" || name == "--start" ||
                                 name == "--video-driver";
        if (!takes_value && argument.value) return refuse(quoted(name) + " takes no value");
        std::optional<std::string_view> value = argument.value;
        // The next argument is taken whatever it looks like, and ++i keeps the loop from reading
        // it again: in '--display --window' the value is '--window', which is then refused as a
        // display number.
        if (takes_value && !value && i + 1 < arguments.size()) value = arguments[++i];
        // The option and its value as the user typed them.
        const std::string typed = argument.value
                                      ? std::string(arguments[i])
                                      : std::string(name) + " " + std::string(value.value_or(""));

        if (name == "--help" || name == "-h") {
            help = true;
        } else if (name == "--version") {
            version = true;
        } else if (name == "--window") {
            line.options.start_in_window = true;
        } else if (name == "--vga-modes") {
            line.options.vga_modes = true;
        } else if (name == "--display") {
            if (!value) return refuse("'--display' needs a display number (1 is the first)");
            const std::optional<DisplayChoice> choice = display_choice(*value);
            if (!choice) return refuse(quoted(typed) + ": not a display number (1 is the first)");
            // Both fields are written each time, so a later '--display 2' also clears the text an
            // earlier oversized number left.
            line.options.display = choice->index;
            line.options.display_beyond_int = choice->beyond_int;
        } else if (name == "--scale") {
            if (!value) return refuse("'--scale' needs fill, integer or stretch");
            const std::optional<Presentation> presentation = presentation_named(*value);
            if (!presentation) return refuse(quoted(typed) + ": not fill, integer or stretch");
            line.options.presentation = *presentation;
        } else if (name == "--start") {
            if (!value) return refuse("'--start' needs a screen: " + start_screen_names());
            // Only checks that the name is known; the keys are not kept, just the name.
            if (!start_screen_keys(*value))
                return refuse(quoted(typed) + ": not a screen (" + start_screen_names() + ")");
            line.options.start_screen = std::string(*value);
        } else if (name == "--video-driver") {
            if (!value) return refuse("'--video-driver' needs x11, wayland or console");
            if (*value != "x11" && *value != "wayland" && *value != "console")
                return refuse(quoted(typed) + ": not x11, wayland or console");
            line.options.video_driver = std::string(*value);
        } else if (name.starts_with("-")) {
            return refuse("unknown option " + quoted(name));
        } else {
            // An empty argument ends here too, while a lone '-' counts as an unknown option.
            return refuse(no_arguments(name));
        }
    }
    // Help wins when both were asked for, in either order.
    if (help) {
        line.action = CommandLine::Action::ShowHelp;
    } else if (version) {
        line.action = CommandLine::Action::ShowVersion;
    }
    return line;
}

std::string usage_line(std::string_view program) {
    // Three lines: the options would not fit 80 columns in one.
    const std::string name(program);
    // The indent is the name plus 8, for 'usage: ' and the space after the name, so '[--start'
    // stands under '[--window': 15 columns for a name of seven letters.
    return "usage: " + name + " [--window] [--display N] [--scale MODE] [--vga-modes]\n" +
           std::string(name.size() + 8, ' ') + "[--start NAME] [--video-driver NAME]\n       " +
           name + " -h | --help | --version";
}

std::string help_text(std::string_view program) {
    return usage_line(program) +
           "\n"
           "Test patterns for checking a colour monitor, full screen.\n"
           "\n"
           "Options:\n"
           "  --window         start in a window instead of full screen\n"
           "  --display N      start on display N (1 is the first)\n"
           "  --scale MODE     how the picture fills the display:\n"
           "                     fill     the largest 4:3 area, as on a monitor (default)\n"
           "                     integer  the largest whole multiple of 640x480\n"
           "                     stretch  the whole display\n"
           "  --vga-modes      switch the display to each mode's own VGA signal while it\n"
           "                   is shown (720x400 and 640x350 at 70 Hz, 640x480 at 60 Hz);\n"
           "                   the display's own mode comes back when testpat ends\n"
           "  --start NAME     start on that screen, the menu's keys for it typed at\n"
           "                   start: lissajous1, lissajous2, bars1, bars2, crosshatch,\n"
           "                   dots, hv or help\n"
           "  --video-driver NAME\n"
           "                   show it through x11, wayland or the bare console\n"
           "                   (console); by default Wayland where WAYLAND_DISPLAY\n"
           "                   names a compositor, else X11, else the console\n"
           "  -h, --help       show this help and exit\n"
           "  --version        show the version and exit\n"
           "\n"
           "Keys:\n"
           "  menu             Up, Down choose; Enter runs; F1 help; Esc leaves testpat\n"
           "  Lissajous        Right, Left phase speed; Up, Down frequency ratio;\n"
           "                   PgUp, PgDn figure colour; Ctrl+PgUp, Ctrl+PgDn background\n"
           "  colour bars      any key returns to the menu\n"
           "  grids, HV test   Up, Down line colour; PgUp, PgDn background\n"
           "  in a pattern     Enter, Esc back to the menu\n"
           "  always           Alt+Enter full screen or a window;\n"
           "                   Alt+Shift+Enter the next display;\n"
           "                   Alt+S the next way to fill it (fill, integer, stretch)\n"
           "  Keys are read by position, as on a US PC keyboard, not by the letter on\n"
           "  them: on a Dvorak layout Alt+S is the key labelled O.\n"
           "\n"
           "See " +
           std::string(program) + "(1) for more.\n";
}

std::string version_text(std::string_view program) {
    // TESTPAT_VERSION has to be a string literal, as it is joined to its neighbours at compile
    // time.
    return std::string(program) + " " TESTPAT_VERSION "\n";
}

}  // namespace platform::host
