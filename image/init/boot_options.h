// What the kernel's command line asks of the image, besides the kernel's
// own parameters:
//
//   testpat.options="--vga-modes --scale integer"   testpat's own options
//   testpat.end=poweroff | reboot | stay              what follows its end
//
// poweroff is the default: a person who leaves testpat is done with the
// machine. stay leaves the text console on the screen with testpat's
// status, for looking at what happened.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace testpat::image {

enum class MachineEnd { PowerOff, Reboot, Stay };

struct BootOptions {
    std::vector<std::string> testpat_arguments;
    MachineEnd end = MachineEnd::PowerOff;
    // Parameters of ours that were not understood, each as given.
    std::vector<std::string> not_understood;
};

// The command line's parameters, split as the kernel splits them: at
// spaces outside double quotes, the quotes themselves dropped.
std::vector<std::string> split_command_line(std::string_view command_line);

BootOptions parse_boot_options(std::string_view command_line);

}  // namespace testpat::image
