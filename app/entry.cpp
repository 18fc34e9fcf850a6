// The process entry of testpat: a machine on a host (SDL on a desktop, our
// own on a bare console), the program run on it, and the run's end turned
// into the process's.
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "console/standard_output.h"
#include "host/console/console_start.h"
#include "host/console/kms_screen.h"
#include "host/console/terminal_settings.h"
#include "host/options/command_line.h"
#include "host/start_screens.h"
#include "host/watcher/give_back_watcher.h"
#if TESTPAT_HAS_SDL
#include "host/sdl/sdl_host.h"
#include "host/vga_modes/randr_switch.h"
#endif
#include "outer_host.h"
#include "runtime/machine.h"
#include "runtime/run.h"
#include "runtime/signal_watcher.h"
#include "runtime/standard_descriptors.h"

// The program's main, under the name the run time calls it.
int dos_main(int argc, char* argv[], char* env[]);

namespace {

using platform::runtime::EndReason;
using platform::runtime::RunResult;

void say(const std::string& line) {
    std::fprintf(stderr, "testpat: %s\n", line.c_str());
}

// The name the program was started by, without its folder.
std::string_view program_name(int argc, char* argv[]) {
    std::string_view name = argc > 0 && argv[0] != nullptr ? argv[0] : "";
    name = name.substr(name.rfind('/') + 1);
    return name.empty() ? "testpat" : name;
}

// Usage errors, as the shells' own tools give them.
constexpr int kUsageError = 2;

// The help or the version on standard output: a failure, said in one line,
// when it cannot be written there (closed at start, a full disk, no reader).
int print(std::string_view name, const std::string& text, bool output_closed) {
    std::string failure;
    if (output_closed) {
        failure = "it is closed";
    } else {
        errno = 0;
        const bool written = std::fputs(text.c_str(), stdout) >= 0;
        // Closed here, so that what is still buffered is written, or fails, now.
        if (std::fclose(stdout) != 0 || !written)
            failure = errno != 0 ? std::strerror(errno) : "the write failed";
    }
    if (failure.empty()) return 0;
    std::fprintf(stderr, "%.*s: cannot write to standard output: %s\n",
                 static_cast<int>(name.size()), name.data(), failure.c_str());
    return 1;
}

#if TESTPAT_HAS_SDL
namespace sdl = platform::host::sdl;
#endif
namespace console_host = platform::host::console_host;
using platform::host::watcher::GiveBackWatcher;

// The one the user names with --video-driver; otherwise SDL where a window
// system is there (or the user names one of SDL's video drivers), our own
// on a bare console with a display to drive.
bool on_the_console(const platform::host::HostOptions& options) {
    if (options.video_driver == "console") return true;
#if TESTPAT_HAS_SDL
    if (!options.video_driver.empty()) return false;
    if (std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr ||
        std::getenv("SDL_VIDEODRIVER") != nullptr)
        return false;
    return console_host::console_display_present();
#else
    return true;
#endif
}

// The host the machine runs on, and what must happen to it before the
// process ends.
struct OpenHost {
    std::unique_ptr<platform::host::Host> host;
    std::function<void()> leave = [] {};
    // Where the display can go too suddenly for the run to unwind, the
    // host calls these last words first; cleared with an empty function.
    std::function<void(std::function<void()>)> before_sudden_end = [](std::function<void()>) {};
};

OpenHost open_console_host(const platform::host::HostOptions& options, GiveBackWatcher* watcher) {
    const console_host::ConsoleOptions console{options.display, options.presentation,
                                               options.vga_modes};
    OpenHost open;
    open.host = console_host::start_console_host(console, [watcher](const std::string& line) {
        if (watcher != nullptr) watcher->hold(line);
    });
    return open;
}

#if TESTPAT_HAS_SDL
OpenHost open_sdl_host(const platform::host::HostOptions& options, GiveBackWatcher* watcher) {
    auto host = std::make_unique<sdl::SdlHost>(options, watcher);
    sdl::SdlHost* shown = host.get();
    return {std::move(host), [shown] { shown->leave_to_process_exit(); },
            [shown](std::function<void()> last_words) {
                shown->before_sudden_end(std::move(last_words));
            }};
}
#endif

}  // namespace

int main(int argc, char* argv[]) {
    const bool output_closed = platform::runtime::open_closed_standard_descriptors()[STDOUT_FILENO];
    const std::string_view name = program_name(argc, argv);
    const platform::host::CommandLine command_line = platform::host::parse_command_line(
        std::vector<std::string_view>(argv + std::min(argc, 1), argv + argc));
    switch (command_line.action) {
        case platform::host::CommandLine::Action::Run:
            break;
        case platform::host::CommandLine::Action::ShowHelp:
            return print(name, platform::host::help_text(name), output_closed);
        case platform::host::CommandLine::Action::ShowVersion:
            return print(name, platform::host::version_text(name), output_closed);
        case platform::host::CommandLine::Action::Refuse:
            std::fprintf(stderr, "%.*s: %s\n%s\n", static_cast<int>(name.size()), name.data(),
                         command_line.error.c_str(), platform::host::usage_line(name).c_str());
            return kUsageError;
    }

    // A closed pipe on standard output loses the output, not the program.
    std::signal(SIGPIPE, SIG_IGN);
#if !TESTPAT_HAS_SDL
    if (!command_line.options.video_driver.empty() &&
        command_line.options.video_driver != "console") {
        say("cannot open a display: this build shows the picture on the bare console only");
        return 1;
    }
#endif
    const bool console = on_the_console(command_line.options);
    // A fork of this process, so made before any thread exists: it gives
    // the console's terminal back, or the desktop's mode.
    std::unique_ptr<GiveBackWatcher> desktop_watcher;
    if (console) {
        desktop_watcher = GiveBackWatcher::start(&console_host::give_back_terminal_line,
                                                 GiveBackWatcher::Session::Testpats);
    }
#if TESTPAT_HAS_SDL
    else if (command_line.options.vga_modes) {
        desktop_watcher =
            GiveBackWatcher::start(&platform::host::vga_modes::give_back_held_desktop);
    }
#endif
    // Before any host starts a thread, so every thread has the signals
    // blocked.
    platform::runtime::SignalWatcher signals;

    OpenHost host;
    try {
        if (console) {
            host = open_console_host(command_line.options, desktop_watcher.get());
        } else {
#if TESTPAT_HAS_SDL
            host = open_sdl_host(command_line.options, desktop_watcher.get());
#endif
        }
    } catch (const console_host::ScreenUnavailable& e) {
        say(std::string("cannot open a display: ") + e.what());
        if (desktop_watcher) desktop_watcher->release();
        return 1;
#if TESTPAT_HAS_SDL
    } catch (const sdl::DisplayUnavailable& e) {
        say(e.what());
        return 1;
#endif
    }

    // Nothing in the shipped binaries; a trace in testpat-traced.
    std::unique_ptr<platform::host::Host> outer = outer_host(*host.host);
    platform::host::Host& shown_on = outer ? *outer : *host.host;

    RunResult result;
    {
        platform::runtime::Machine machine(
            shown_on, platform::console::StandardOutput::for_descriptor(STDOUT_FILENO));
        // Every end flushes what the program wrote, one that cannot unwind too.
        host.before_sudden_end([&machine] { machine.flush_standard_output_at_once(); });
        signals.start(machine, shown_on);
        // The screen asked for: its menu keys wait in the keyboard buffer,
        // as if typed before the menu came up.
        if (const auto keys = platform::host::start_screen_keys(command_line.options.start_screen))
            for (const platform::console::BiosKey key : *keys)
                machine.keyboard().type(key);
        // The command line is the host's: the program is given its name only.
        result = platform::runtime::run_program(
            machine, &dos_main, std::vector<std::string>(argv, argv + std::min(argc, 1)));
        signals.stop();
        host.before_sudden_end(nullptr);
    }
    outer.reset();
    host.leave();
    host.host.reset();
    // Given back in process: nothing is left for the watcher.
    if (console && desktop_watcher) desktop_watcher->release();

    // A termination signal that came while the program was leaving (its
    // last output waiting for a reader) still ends the process as one.
    if (signals.termination_signal() != 0 &&
        (result.reason == EndReason::Returned || result.reason == EndReason::Exited))
        result.reason = EndReason::Terminated;
    switch (result.reason) {
        case EndReason::Returned:
        case EndReason::Exited:
        case EndReason::PowerOff:
            return result.status;
        case EndReason::Interrupted:
            platform::runtime::end_by_signal(SIGINT);
        case EndReason::Terminated:
            platform::runtime::end_by_signal(
                signals.termination_signal() != 0 ? signals.termination_signal() : SIGTERM);
        case EndReason::DisplayLost:
            say(result.message);
            return result.status != 0 ? result.status : 1;
    }
    return result.status;
}
