// What an init does before anything else can run: the kernel's file
// systems mounted, and the first virtual terminal made ready for testpat.
#pragma once

#include <string>

namespace testpat::image {

// /proc, /sys, /dev (devtmpfs: the kernel makes the device nodes), /run
// and /tmp. Says what failed, and carries on.
void mount_file_systems();

// The first virtual terminal in front, blank, its cursor hidden: what
// shows there after testpat ends is what was written there since.
void prepare_terminal(const std::string& terminal);

// The kernel's command line.
std::string kernel_command_line();

// The folder of the running kernel's modules.
std::string modules_folder();

}  // namespace testpat::image
