#include "host/options/command_line.h"

#include <charconv>
#include <optional>

namespace platform::host {

namespace {

struct Argument {
    std::string_view name;                  // up to any '='
    std::optional<std::string_view> value;  // after '='
};

Argument split(std::string_view argument) {
    const size_t equals = argument.find('=');
    if (!argument.starts_with("--") || equals == std::string_view::npos) return {argument, {}};
    return {argument.substr(0, equals), argument.substr(equals + 1)};
}

std::string quoted(std::string_view text) {
    return std::string("'").append(text).append("'");
}

// A display number as the user counts them, from 1; the 0-based index.
std::optional<int> display_index(std::string_view text) {
    int number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc{} || end != text.data() + text.size() || number < 1) return {};
    return number - 1;
}

std::optional<Presentation> presentation_named(std::string_view text) {
    if (text == "fill") return Presentation::Fill;
    if (text == "integer") return Presentation::Integer;
    if (text == "stretch") return Presentation::Stretch;
    return {};
}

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
        const Argument argument = split(arguments[i]);
        const std::string_view name = argument.name;
        const bool takes_value = name == "--display" || name == "--scale";
        if (!takes_value && argument.value) return refuse(quoted(name) + " takes no value");
        std::optional<std::string_view> value = argument.value;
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
            const std::optional<int> index = display_index(*value);
            if (!index) return refuse(quoted(typed) + ": not a display number (1 is the first)");
            line.options.display = *index;
        } else if (name == "--scale") {
            if (!value) return refuse("'--scale' needs fill, integer or stretch");
            const std::optional<Presentation> presentation = presentation_named(*value);
            if (!presentation) return refuse(quoted(typed) + ": not fill, integer or stretch");
            line.options.presentation = *presentation;
        } else if (name.starts_with("-")) {
            return refuse("unknown option " + quoted(name));
        } else {
            return refuse("unexpected argument " + quoted(name));
        }
    }
    if (help) {
        line.action = CommandLine::Action::ShowHelp;
    } else if (version) {
        line.action = CommandLine::Action::ShowVersion;
    }
    return line;
}

std::string usage_line(std::string_view program) {
    return "usage: " + std::string(program) +
           " [--window] [--display N] [--scale MODE] [--vga-modes] [--help]";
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
           "\n"
           "See " +
           std::string(program) + "(1) for more.\n";
}

std::string version_text(std::string_view program) {
    return std::string(program) + " " TESTPAT_VERSION "\n";
}

}  // namespace platform::host
