// testpat-init: the first process of testpat's boot image. It makes the
// machine ready (file systems, the drivers of its display and keyboards),
// runs testpat on the first virtual terminal, says how it ended on every
// console, and switches the machine off.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "boot_options.h"
#include "consoles.h"
#include "display_wait.h"
#include "machine_end.h"
#include "machine_setup.h"
#include "module_loader.h"
#include "program_run.h"

namespace {

using namespace testpat::image;

constexpr const char* kTerminal = "/dev/tty1";
// Long enough for a slow GPU's driver; short enough that a person looking
// at a black screen is told soon why.
constexpr std::chrono::seconds kDisplayWait{15};

void load_listed(ModuleLoader& loader, const std::string& list) {
    for (const std::string& name : listed_modules(modules_folder() + "/" + list))
        loader.load(name);
}

// The display's driver first: the machine's devices are what it needs.
void load_modules() {
    ModuleLoader loader(modules_folder());
    loader.load_for_devices();
    load_listed(loader, "modules.always");
    if (has_usb_host_controller()) load_listed(loader, "modules.usb");
    for (const std::string& failure : loader.failures())
        say("module " + failure);
}

// The build for the newer instruction-set level where the processor has
// it, as testpat's own start-up check would decide, else the baseline one.
std::string program_for_this_processor() {
#ifdef TESTPAT_ISA_LEVEL
    __builtin_cpu_init();
    if (__builtin_cpu_supports(TESTPAT_ISA_LEVEL) && access("/usr/bin/testpat", X_OK) == 0)
        return "/usr/bin/testpat";
    say("this processor lacks the " TESTPAT_ISA_LEVEL " instructions: starting testpat16");
#endif
    return "/usr/bin/testpat16";
}

}  // namespace

int main() {
    // Anywhere but as the first process it would switch off the machine
    // it was started on.
    if (getpid() != 1) {
        std::fputs("testpat-init: runs only as the first process of testpat's boot image\n",
                   stderr);
        return 1;
    }
    mount_file_systems();
    const BootOptions options = parse_boot_options(kernel_command_line());
    for (const std::string& parameter : options.not_understood)
        say("ignoring " + parameter +
            " (testpat.options=\"...\" and testpat.end=poweroff, "
            "reboot or stay are understood)");

    load_modules();
    const DisplayDevice display = wait_for_display(kDisplayWait);
    if (display == DisplayDevice::None) {
        say("no display device: neither a GPU driver nor the firmware made one");
        end_machine(options.end, true, kTerminal);
    }

    std::vector<std::string> argv{program_for_this_processor()};
    argv.insert(argv.end(), options.testpat_arguments.begin(), options.testpat_arguments.end());
    say("starting " + argv[0] + " on " + describe(display));
    prepare_terminal(kTerminal);
    const ProgramEnd end = run_on_terminal(kTerminal, argv);
    say(end.describe());
    end_machine(options.end, !end.exited || end.status != 0, kTerminal);
}
