// The host's command line: what each argument list asks for, what is
// refused and how, and the texts --help and --version print.
#include "host/options/command_line.h"
#include "host/start_screens.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using platform::host::CommandLine;
using platform::host::HostOptions;
using platform::host::parse_command_line;
using platform::host::Presentation;
using Action = CommandLine::Action;
using Arguments = std::vector<std::string_view>;

// Fields are compared one by one so that a failure names the one that differs. A field left out of
// this list is not checked, so a new option needs its line here before the table rows below can
// catch a wrong value in it.
void expect_options(const HostOptions& got, const HostOptions& expected) {
    EXPECT_EQ(got.start_in_window, expected.start_in_window);
    EXPECT_EQ(got.display, expected.display);
    EXPECT_EQ(got.presentation, expected.presentation);
    EXPECT_EQ(got.vga_modes, expected.vga_modes);
    EXPECT_EQ(got.start_screen, expected.start_screen);
    EXPECT_EQ(got.video_driver, expected.video_driver);
}

// The brackets make empty and oddly spaced arguments visible in a failure: {"--display", " 2"}
// becomes "[--display][ 2]" and {""} becomes "[]", while an empty list gives an empty text.
std::string listed(const Arguments& arguments) {
    std::string text;
    for (const std::string_view a : arguments)
        text += "[" + std::string(a) + "]";
    return text;
}

// Each row must parse to Run with no error. The expected options name just the fields a row sets
// and leave the others at their defaults, so a row also fails when an option changes something
// besides its own field.
TEST(CommandLine, ValuesBecomeTheHostOptions) {
    const struct {
        // The arguments are views, not copies. Here they point at string literals, which live as
        // long as the program, so the table can hold them.
        Arguments arguments;
        // Displays are counted from 1 on the command line and from 0 in the options: "--display
        // 12" expects 11, and "007" expects 6, since leading zeros are accepted.
        HostOptions expected;
    } cases[] = {
        {{}, {}},
        {{"--window"}, {.start_in_window = true}},
        {{"--vga-modes"}, {.vga_modes = true}},
        {{"--display", "1"}, {.display = 0}},
        {{"--display", "2"}, {.display = 1}},
        {{"--display=3"}, {.display = 2}},
        {{"--display", "12"}, {.display = 11}},
        {{"--scale", "fill"}, {.presentation = Presentation::Fill}},
        {{"--scale", "integer"}, {.presentation = Presentation::Integer}},
        {{"--scale=stretch"}, {.presentation = Presentation::Stretch}},
        // Given twice, the last one counts.
        {{"--display", "2", "--display=4"}, {.display = 3}},
        {{"--scale", "stretch", "--scale", "integer"}, {.presentation = Presentation::Integer}},
        {{"--window", "--display", "2", "--scale", "integer", "--vga-modes"},
         {.start_in_window = true,
          .display = 1,
          .presentation = Presentation::Integer,
          .vga_modes = true}},
        {{"--vga-modes", "--scale=stretch", "--window"},
         {.start_in_window = true, .presentation = Presentation::Stretch, .vga_modes = true}},
        {{"--start", "crosshatch"}, {.start_screen = "crosshatch"}},
        {{"--start=lissajous2"}, {.start_screen = "lissajous2"}},
        {{"--start", "help", "--window"}, {.start_in_window = true, .start_screen = "help"}},
        {{"--start", "dots", "--start", "hv"}, {.start_screen = "hv"}},
        // "--" ends the options, and nothing follows it.
        {{"--"}, {}},
        {{"--window", "--"}, {.start_in_window = true}},
        {{"--display", "2", "--scale", "stretch", "--"},
         {.display = 1, .presentation = Presentation::Stretch}},
        {{"--display", "007"}, {.display = 6}},
        {{"--video-driver", "x11"}, {.video_driver = "x11"}},
        {{"--video-driver=wayland"}, {.video_driver = "wayland"}},
        {{"--video-driver", "console"}, {.video_driver = "console"}},
        {{"--video-driver", "x11", "--video-driver", "wayland"}, {.video_driver = "wayland"}},
    };
    for (const auto& c : cases) {
        // Every row fails at the same source lines, inside expect_options too, so the trace is
        // what tells which argument list was at fault.
        SCOPED_TRACE(listed(c.arguments));
        const CommandLine line = parse_command_line(c.arguments);
        EXPECT_EQ(line.action, Action::Run);
        EXPECT_EQ(line.error, "");
        expect_options(line.options, c.expected);
    }
}

// A number larger than any int names no display there can be: it is not
// refused as malformed but kept, as typed, for the line that says there is
// no such display, as for any other number beyond the displays there are.
TEST(CommandLine, ADisplayNumberBeyondAnyIntIsKeptAsTyped) {
    using platform::host::display_number;
    // The rows step over the limit of a 32-bit int: 2147483647 still fits and 2147483648 is the
    // first that does not. Leading zeros are not part of the number given back: the last row types
    // four of them and expects the text to begin at the first 9.
    const struct {
        Arguments arguments;
        std::string number;
    } cases[] = {
        {{"--display", "3"}, "3"},
        {{"--display", "2147483647"}, "2147483647"},
        {{"--display", "2147483648"}, "2147483648"},
        {{"--display=99999999999"}, "99999999999"},
        {{"--display", "000099999999999999999999999999"}, "99999999999999999999999999"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(listed(c.arguments));
        const CommandLine line = parse_command_line(c.arguments);
        EXPECT_EQ(line.action, Action::Run);
        EXPECT_EQ(display_number(line.options), c.number);
        // The smallest number in the table is 3, which is index 2. A number too large for an int
        // must therefore not wrap to a negative index or fall back to one of the first two
        // displays; its exact index is left open.
        EXPECT_GE(line.options.display, 2);
    }
    // Options that never went through the parser have no typed text, yet must still give a number:
    // the defaults give "1", and index 11 gives "12", the index plus one.
    EXPECT_EQ(display_number(HostOptions{}), "1");
    EXPECT_EQ(display_number(HostOptions{.display = 11}), "12");
}

// Help wins over the version in either order, and options standing before them do not get in the
// way. Just the action and the empty error are checked here, not the options parsed along with
// them.
TEST(CommandLine, HelpAndVersionAreAskedForWhereverTheyStand) {
    const struct {
        Arguments arguments;
        Action expected;
    } cases[] = {
        {{"--help"}, Action::ShowHelp},
        {{"-h"}, Action::ShowHelp},
        {{"--version"}, Action::ShowVersion},
        {{"--window", "--help"}, Action::ShowHelp},
        {{"--display", "2", "--version"}, Action::ShowVersion},
        // Help says more than the version.
        {{"--version", "--help"}, Action::ShowHelp},
        {{"--help", "--version"}, Action::ShowHelp},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(listed(c.arguments));
        const CommandLine line = parse_command_line(c.arguments);
        EXPECT_EQ(line.action, c.expected);
        EXPECT_EQ(line.error, "");
    }
}

// The first thing wrong is named, in one line; --help later on does not
// hide it.
TEST(CommandLine, WhatIsWrongIsRefusedInOneLineNamingIt) {
    // The message repeats the option as it was typed: a separate value gives '--display 0', a
    // joined one '--display=x'. A missing value and an empty one are told apart, so "--scale"
    // alone "needs" something while "--scale=" is "not" one of the choices. An option that takes a
    // value takes the next argument even if it looks like an option, as "--scale --window" shows.
    // Names and values must match whole and in the same case, so "--vga" and "Fill" are refused.
    const struct {
        Arguments arguments;
        std::string error;
    } cases[] = {
        {{"--frobnicate"}, "unknown option '--frobnicate'"},
        {{"-x"}, "unknown option '-x'"},
        {{"---"}, "unknown option '---'"},
        {{"--Window"}, "unknown option '--Window'"},
        {{"--vga"}, "unknown option '--vga'"},
        {{"--help=yes"}, "'--help' takes no value"},
        {{"--window="}, "'--window' takes no value"},
        {{"--vga-modes=on"}, "'--vga-modes' takes no value"},
        {{"menu"}, "unexpected argument 'menu': the program takes no arguments"},
        {{""}, "unexpected argument '': the program takes no arguments"},
        // After "--" nothing is an option.
        {{"--", "--help"}, "'--help' after '--' is not an option: the program takes no arguments"},
        {{"--", "--"}, "'--' after '--' is not an option: the program takes no arguments"},
        {{"--window", "--", "menu"}, "unexpected argument 'menu': the program takes no arguments"},
        {{"--help", "--", "--window"},
         "'--window' after '--' is not an option: the program takes no arguments"},
        {{"--display"}, "'--display' needs a display number (1 is the first)"},
        {{"--display", "0"}, "'--display 0': not a display number (1 is the first)"},
        {{"--display", "-1"}, "'--display -1': not a display number (1 is the first)"},
        {{"--display", "two"}, "'--display two': not a display number (1 is the first)"},
        {{"--display", "2x"}, "'--display 2x': not a display number (1 is the first)"},
        {{"--display", "1.5"}, "'--display 1.5': not a display number (1 is the first)"},
        {{"--display", "+2"}, "'--display +2': not a display number (1 is the first)"},
        {{"--display", " 2"}, "'--display  2': not a display number (1 is the first)"},
        {{"--display", "-99999999999"},
         "'--display -99999999999': not a display number (1 is the first)"},
        {{"--display", "000"}, "'--display 000': not a display number (1 is the first)"},
        {{"--display="}, "'--display=': not a display number (1 is the first)"},
        {{"--display=x"}, "'--display=x': not a display number (1 is the first)"},
        {{"--scale"}, "'--scale' needs fill, integer or stretch"},
        {{"--scale", "Fill"}, "'--scale Fill': not fill, integer or stretch"},
        {{"--scale", "4:3"}, "'--scale 4:3': not fill, integer or stretch"},
        {{"--scale="}, "'--scale=': not fill, integer or stretch"},
        {{"--scale", "--window"}, "'--scale --window': not fill, integer or stretch"},
        {{"--start"},
         "'--start' needs a screen: lissajous1, lissajous2, bars1, bars2, "
         "crosshatch, dots, hv, help"},
        {{"--start", "menu"},
         "'--start menu': not a screen (lissajous1, lissajous2, bars1, "
         "bars2, crosshatch, dots, hv, help)"},
        {{"--start=Dots"},
         "'--start=Dots': not a screen (lissajous1, lissajous2, bars1, bars2, "
         "crosshatch, dots, hv, help)"},
        {{"--start", "--window"},
         "'--start --window': not a screen (lissajous1, lissajous2, "
         "bars1, bars2, crosshatch, dots, hv, help)"},
        {{"--window", "--bogus", "--help"}, "unknown option '--bogus'"},
        {{"--bogus", "--other"}, "unknown option '--bogus'"},
        {{"--display", "1", "extra"},
         "unexpected argument 'extra': the program takes no arguments"},
        {{"--video-driver"}, "'--video-driver' needs x11, wayland or console"},
        {{"--video-driver", "X11"}, "'--video-driver X11': not x11, wayland or console"},
        {{"--video-driver=dummy"}, "'--video-driver=dummy': not x11, wayland or console"},
        {{"--video-driver=kmsdrm"}, "'--video-driver=kmsdrm': not x11, wayland or console"},
        {{"--video-driver="}, "'--video-driver=': not x11, wayland or console"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(listed(c.arguments));
        const CommandLine line = parse_command_line(c.arguments);
        EXPECT_EQ(line.action, Action::Refuse);
        EXPECT_EQ(line.error, c.error);
        // This holds the table to the rule as well: a row whose expected text contained a line
        // break could pass the comparison above, but not this.
        EXPECT_EQ(line.error.find('\n'), std::string::npos);
    }
}

// A final line break adds no empty line at the end, while blank lines in between are kept:
// "a\n\nb\n" gives "a", "" and "b". An empty text gives no lines.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The help starts with the usage a refusal ends with, names every option
// and every host key, and fits a terminal of 80 columns.
TEST(CommandLine, HelpNamesEveryOptionAndKeyInEightyColumns) {
    using platform::host::help_text;
    using platform::host::usage_line;
    // The usage line contains this name, so its length counts towards the 80 columns checked
    // below.
    const std::string help = help_text("testpat16");
    const std::vector<std::string> lines = lines_of(help);
    // This stops the test on an empty help text, for which the call of back() at the end would be
    // undefined.
    ASSERT_FALSE(lines.empty());
    // The added line break requires the usage to be the whole first line, not just the beginning
    // of a longer one.
    EXPECT_TRUE(help.starts_with(usage_line("testpat16") + "\n"));
    EXPECT_TRUE(usage_line("testpat16").starts_with("usage: testpat16 "));
    // The line breaks are already removed, so a line may have 80 characters of its own. size()
    // counts bytes, which equals columns as long as the help is plain ASCII.
    for (const std::string& line : lines)
        EXPECT_LE(line.size(), 80u) << line;
    // This list is written by hand: a new option or host key is required in the help only once it
    // is added here.
    for (const char* named : {"--window",    "--display N",  "--scale MODE",
                              "fill",        "integer",      "stretch",
                              "--vga-modes", "--help",       "-h",
                              "--version",   "Alt+Enter",    "Alt+Shift+Enter",
                              "F1",          "Esc",          "PgUp",
                              "Ctrl+PgUp",   "--start NAME", "--video-driver NAME",
                              "x11",         "wayland",      "console"})
        EXPECT_NE(help.find(named), std::string::npos) << named;
    // The names come from the program's own list, so a screen added there must appear in the help
    // without a change to this test.
    for (const platform::host::StartScreen& screen : platform::host::start_screens())
        EXPECT_NE(help.find(screen.name), std::string::npos) << screen.name;
    EXPECT_EQ(help.back(), '\n');
}

// Whether `option` stands in `usage` as a word of its own: "--vga" is not
// in "[--vga-modes]", nor "-h" in "[--help]".
bool names_whole(std::string_view usage, std::string_view option) {
    // These are the characters that may stand on either side of an option. In "[--help]" the text
    // "-h" is found at the second dash, but the character before it is a dash, so it does not
    // count; "--vga" in "[--vga-modes]" fails on the dash after it.
    constexpr std::string_view kBefore = "[ |";
    constexpr std::string_view kAfter = "] |\n";
    // A rejected match does not end the search. In "[--help | -h]" the first "-h" lies inside
    // "--help" and is passed over, and the second is accepted.
    for (size_t at = usage.find(option); at != std::string_view::npos;
         at = usage.find(option, at + 1)) {
        const size_t end = at + option.size();
        // Both ends are tested before they are indexed: a match at position 0 has no character
        // before it and does not count, while one that reaches the end of the usage needs none
        // after it.
        if (at > 0 && kBefore.find(usage[at - 1]) != std::string_view::npos &&
            (end == usage.size() || kAfter.find(usage[end]) != std::string_view::npos))
            return true;
    }
    return false;
}

// The usage line, which a refusal ends with, lists every option the help
// lists.
TEST(CommandLine, TheUsageLineListsEveryOption) {
    using platform::host::help_text;
    using platform::host::usage_line;
    const std::string usage = usage_line("testpat");
    std::vector<std::string> options;
    for (const std::string& line : lines_of(help_text("testpat"))) {
        // Option entries are the lines indented by exactly two spaces before a dash. That indent
        // is shorter than the three spaces that end the option column, so the cut below cannot
        // stop at the indent.
        if (!line.starts_with("  -")) continue;
        // "  -h, --help       show ..." names -h and --help.
        std::istringstream words(line.substr(0, line.find("   ")));
        // Words without a leading dash, such as the N of "--display N", are values and are
        // skipped. The comma is cut off, so "-h," becomes "-h"; a word without one is kept whole.
        for (std::string word; words >> word;)
            if (word.starts_with("-")) options.push_back(word.substr(0, word.find(',')));
    }
    // Without this floor, a change in the help's layout that left the list empty would let the
    // loop below pass with nothing checked.
    EXPECT_GE(options.size(), 7u);
    for (const std::string& option : options)
        EXPECT_TRUE(names_whole(usage, option)) << option << " is not in " << usage;
}

// The version macro is joined to the literals around it by the compiler, so the build has to
// define it as a quoted string.
TEST(CommandLine, VersionIsTheProgramsNameAndVersion) {
    EXPECT_EQ(platform::host::version_text("testpat"), "testpat " TESTPAT_VERSION "\n");
}

}  // namespace
