// The host's command line. The program itself takes no arguments; these
// say how to show it:
//
//   --window             start in a window instead of full screen
//   --display N          start on display N, counted from 1
//   --scale MODE         fill, integer or stretch
//   --vga-modes          give the display each mode's own VGA signal
//   --start NAME         start on that screen (host/start_screens.h)
//   --video-driver NAME  x11, wayland or console, instead of the choice made
//                        from the environment
//   --help, -h           usage and the keys, then exit
//   --version            the version, then exit
//
// A value follows its option as the next argument or after '=' (--display=2).
// Given twice, the last one counts. "--" ends the options, as everywhere;
// nothing may follow it, for the program takes no arguments. Anything else
// is refused with one line that names it; nothing is opened then.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host/options/host_options.h"

namespace platform::host {

struct CommandLine {
    enum class Action { Run, ShowHelp, ShowVersion, Refuse };
    Action action = Action::Run;
    HostOptions options;
    // With Refuse: what is wrong, one line naming the argument.
    std::string error;
};

// `arguments` without the program's name (argv[1] onwards).
CommandLine parse_command_line(const std::vector<std::string_view>& arguments);

// What --help prints: usage, options and a summary of the keys.
std::string help_text(std::string_view program);
// What follows a refusal: the two forms of the command line, a line each.
std::string usage_line(std::string_view program);
// What --version prints.
std::string version_text(std::string_view program);

}  // namespace platform::host
