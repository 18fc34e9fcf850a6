/*
 * Checks how a kernel command line is cut into parameters, and how those that start with
 * "testpat." become the program's arguments and the choice of what the machine does at the end.
 * Quotes are dealt with when the line is cut, so an options value with spaces arrives whole and is
 * then cut again into words. A "testpat." parameter that cannot be used is reported by its full
 * text and leaves the defaults alone; parameters of others are passed over in silence.
 */
#include "boot_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace testpat::image {
namespace {

using Words = std::vector<std::string>;

struct SplitCase {
    std::string line;
    Words parameters;
};

// Tabs and newlines part words as spaces do, and runs of them give no empty words. A quote may
// open in the middle of a word, and an empty quoted value leaves the word itself: a="" becomes
// "a=".
TEST(KernelCommandLine, SplitsAsTheKernelDoes) {
    const std::vector<SplitCase> cases = {
        {"", {}},
        {"   ", {}},
        {"quiet console=ttyS0", {"quiet", "console=ttyS0"}},
        {"  quiet\tloglevel=3\n", {"quiet", "loglevel=3"}},
        // Quotes group words with their spaces and are dropped.
        {"testpat.options=\"--vga-modes --scale integer\" quiet",
         {"testpat.options=--vga-modes --scale integer", "quiet"}},
        {"\"testpat.options=--window\"", {"testpat.options=--window"}},
        {"a=\"\" b", {"a=", "b"}},
        // An unclosed quote runs to the end of the line.
        {"x=\"one two", {"x=one two"}},
    };
    for (const SplitCase& c : cases)
        EXPECT_EQ(split_command_line(c.line), c.parameters) << "line: " << c.line;
}

TEST(BootOptions, TestpatsOptionsBecomeItsArguments) {
    const BootOptions options = parse_boot_options(
        "BOOT_IMAGE=/boot/vmlinuz quiet testpat.options=\"--vga-modes  --scale integer\"");
    // The value holds two spaces after --vga-modes; an empty argument between them would reach the
    // program as a word of its own.
    EXPECT_EQ(options.testpat_arguments, (Words{"--vga-modes", "--scale", "integer"}));
    // Nothing on the line names an end, so this is the default.
    EXPECT_EQ(options.end, MachineEnd::PowerOff);
    EXPECT_TRUE(options.not_understood.empty());
}

TEST(BootOptions, TheMachinesEnd) {
    const std::vector<std::pair<std::string, MachineEnd>> cases = {
        {"quiet", MachineEnd::PowerOff},
        {"testpat.end=poweroff", MachineEnd::PowerOff},
        {"testpat.end=reboot", MachineEnd::Reboot},
        {"testpat.end=stay", MachineEnd::Stay},
        // The last word counts, as for the kernel's own parameters.
        {"testpat.end=stay testpat.end=reboot", MachineEnd::Reboot},
    };
    for (const auto& [line, end] : cases)
        EXPECT_EQ(parse_boot_options(line).end, end) << "line: " << line;
}

// A bare testpat.options or testpat.end without "=" is not understood either. The words are listed
// in the order of the line, while module_blacklist and vga.mode, which lack the prefix, are not
// listed at all.
TEST(BootOptions, OursNotUnderstoodAreNamedAndChangeNothing) {
    const BootOptions options = parse_boot_options(
        "testpat.end=halt testpat.option=--window testpat.options testpat.end testpat.debug=1 "
        "module_blacklist=bochs vga.mode=1");
    EXPECT_EQ(options.not_understood, (Words{"testpat.end=halt", "testpat.option=--window",
                                             "testpat.options", "testpat.end", "testpat.debug=1"}));
    EXPECT_EQ(options.end, MachineEnd::PowerOff);
    EXPECT_TRUE(options.testpat_arguments.empty());
}

// With the "=" there, an empty value is understood and simply means no arguments, unlike the bare
// word in the test above.
TEST(BootOptions, AnEmptyOptionsValueGivesNoArguments) {
    EXPECT_TRUE(parse_boot_options("testpat.options=\"\"").testpat_arguments.empty());
    EXPECT_TRUE(parse_boot_options("testpat.options=").not_understood.empty());
}

}  // namespace
}  // namespace testpat::image
