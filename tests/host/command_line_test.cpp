// The host's command line: what each argument list asks for, what is
// refused and how, and the texts --help and --version print.
#include "host/options/command_line.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using platform::host::CommandLine;
using platform::host::HostOptions;
using platform::host::parse_command_line;
using platform::host::Presentation;
using Action = CommandLine::Action;
using Arguments = std::vector<std::string_view>;

void expect_options(const HostOptions& got, const HostOptions& expected) {
    EXPECT_EQ(got.start_in_window, expected.start_in_window);
    EXPECT_EQ(got.display, expected.display);
    EXPECT_EQ(got.presentation, expected.presentation);
    EXPECT_EQ(got.vga_modes, expected.vga_modes);
}

std::string listed(const Arguments& arguments) {
    std::string text;
    for (const std::string_view a : arguments)
        text += "[" + std::string(a) + "]";
    return text;
}

TEST(CommandLine, ValuesBecomeTheHostOptions) {
    const struct {
        Arguments arguments;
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
         {true, 1, Presentation::Integer, true}},
        {{"--vga-modes", "--scale=stretch", "--window"}, {true, 0, Presentation::Stretch, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(listed(c.arguments));
        const CommandLine line = parse_command_line(c.arguments);
        EXPECT_EQ(line.action, Action::Run);
        EXPECT_EQ(line.error, "");
        expect_options(line.options, c.expected);
    }
}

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
    const struct {
        Arguments arguments;
        std::string error;
    } cases[] = {
        {{"--frobnicate"}, "unknown option '--frobnicate'"},
        {{"-x"}, "unknown option '-x'"},
        {{"--"}, "unknown option '--'"},
        {{"--Window"}, "unknown option '--Window'"},
        {{"--vga"}, "unknown option '--vga'"},
        {{"--help=yes"}, "'--help' takes no value"},
        {{"--window="}, "'--window' takes no value"},
        {{"--vga-modes=on"}, "'--vga-modes' takes no value"},
        {{"menu"}, "unexpected argument 'menu'"},
        {{""}, "unexpected argument ''"},
        {{"--display"}, "'--display' needs a display number (1 is the first)"},
        {{"--display", "0"}, "'--display 0': not a display number (1 is the first)"},
        {{"--display", "-1"}, "'--display -1': not a display number (1 is the first)"},
        {{"--display", "two"}, "'--display two': not a display number (1 is the first)"},
        {{"--display", "2x"}, "'--display 2x': not a display number (1 is the first)"},
        {{"--display", "1.5"}, "'--display 1.5': not a display number (1 is the first)"},
        {{"--display", "+2"}, "'--display +2': not a display number (1 is the first)"},
        {{"--display", " 2"}, "'--display  2': not a display number (1 is the first)"},
        {{"--display", "99999999999"},
         "'--display 99999999999': not a display number (1 is the first)"},
        {{"--display="}, "'--display=': not a display number (1 is the first)"},
        {{"--display=x"}, "'--display=x': not a display number (1 is the first)"},
        {{"--scale"}, "'--scale' needs fill, integer or stretch"},
        {{"--scale", "Fill"}, "'--scale Fill': not fill, integer or stretch"},
        {{"--scale", "4:3"}, "'--scale 4:3': not fill, integer or stretch"},
        {{"--scale="}, "'--scale=': not fill, integer or stretch"},
        {{"--scale", "--window"}, "'--scale --window': not fill, integer or stretch"},
        {{"--window", "--bogus", "--help"}, "unknown option '--bogus'"},
        {{"--bogus", "--other"}, "unknown option '--bogus'"},
        {{"--display", "1", "extra"}, "unexpected argument 'extra'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(listed(c.arguments));
        const CommandLine line = parse_command_line(c.arguments);
        EXPECT_EQ(line.action, Action::Refuse);
        EXPECT_EQ(line.error, c.error);
        EXPECT_EQ(line.error.find('\n'), std::string::npos);
    }
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The help starts with the usage line a refusal ends with, names every
// option and every host key, and fits a terminal of 80 columns.
TEST(CommandLine, HelpNamesEveryOptionAndKeyInEightyColumns) {
    using platform::host::help_text;
    using platform::host::usage_line;
    const std::string help = help_text("testpat16");
    const std::vector<std::string> lines = lines_of(help);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), usage_line("testpat16"));
    EXPECT_TRUE(usage_line("testpat16").starts_with("usage: testpat16 "));
    for (const std::string& line : lines)
        EXPECT_LE(line.size(), 80u) << line;
    for (const char* named : {"--window", "--display N", "--scale MODE", "fill", "integer",
                              "stretch", "--vga-modes", "--help", "-h", "--version", "Alt+Enter",
                              "Alt+Shift+Enter", "F1", "Esc", "PgUp", "Ctrl+PgUp"})
        EXPECT_NE(help.find(named), std::string::npos) << named;
    EXPECT_EQ(help.back(), '\n');
}

TEST(CommandLine, VersionIsTheProgramsNameAndVersion) {
    EXPECT_EQ(platform::host::version_text("testpat"), "testpat " TESTPAT_VERSION "\n");
}

}  // namespace
