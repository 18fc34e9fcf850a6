/*
 * Starts QEMU as a child process on a boot image and drives it over a QMP socket, while the
 * guest's serial console goes to a log file in the scratch folder. The constructor builds the
 * command line, starts the process, connects and negotiates, so later calls find a monitor ready
 * for commands. Key presses and screendumps are text commands that pass through monitor(), then
 * qmp(), then read_reply(), one command and one answer at a time. Serial output bypasses the
 * monitor and is read from the log. A lost or silent monitor surfaces as an exception, a timeout
 * of the guest as a return value.
 */
#include "qemu_machine.h"

#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <map>
#include <stdexcept>

#include "testbed_names.h"

#ifndef TESTPAT_IMAGE_DIR
#error "TESTPAT_IMAGE_DIR names the folder scripts/image builds the tests' image in"
#endif

namespace testpat::e2e {

namespace {

using namespace std::chrono_literals;

// False on whatever makes stat fail, a folder that cannot be searched included; a symbolic link
// counts by its target.
bool exists(const std::string& path) {
    struct stat status {};
    return stat(path.c_str(), &status) == 0;
}

// Escapes the quote and the backslash and nothing else, so the text must hold no control
// characters: say "hi" becomes "say \"hi\"".
std::string json_string(const std::string& text) {
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') quoted += '\\';
        quoted += c;
    }
    return quoted + "\"";
}

// The value of the string that starts at `at` (its opening quote), with
// JSON's escapes undone (\uXXXX only for ASCII, all the monitor writes).
std::string json_string_at(const std::string& json, size_t at) {
    std::string text;
    for (size_t i = at + 1; i < json.size() && json[i] != '"'; ++i) {
        if (json[i] != '\\' || i + 1 >= json.size()) {
            text += json[i];
            continue;
        }
        const char escaped = json[++i];
        switch (escaped) {
            case 'n':
                text += '\n';
                break;
            case 'r':
                text += '\r';
                break;
            case 't':
                text += '\t';
                break;
            case 'u':
                text += static_cast<char>(std::stoi(json.substr(i + 1, 4), nullptr, 16));
                i += 4;
                break;
            default:
                text += escaped;
        }
    }
    return text;
}

// Returns a connected descriptor that the caller must close, or -1 while nobody listens at the
// path, so it can be called again and again until QEMU is up.
int connect_to(const std::string& path) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // One byte less than the field is copied: the zeroed structure then keeps its final zero.
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) return fd;
    close(fd);
    return -1;
}

// Generous: a monitor command waits for the emulated machine's lock.
constexpr auto kReplyTimeout = 60s;

}  // namespace

BootImage BootImage::of_build() {
    return in(TESTPAT_IMAGE_DIR);
}

// Only puts the paths together, in the order of the struct's fields; whether the files exist is
// left to missing() or the caller.
BootImage BootImage::in(const std::string& folder) {
    return {folder + "/vmlinux", folder + "/vmlinuz", folder + "/initrd.img",
            folder + "/testpat.iso", folder + "/kernel-options"};
}

// Names the first absent file; an empty string means that all five are there.
std::string BootImage::missing() const {
    for (const std::string& file : {vmlinux, vmlinuz, initrd, iso, kernel_options})
        if (!exists(file)) return file + " is missing (scripts/image builds it)";
    return {};
}

std::string QemuTools::missing() const {
    if (qemu.empty())
        return "qemu-system-x86_64 is not installed (apt-get install qemu-system-x86)";
    if (!exists(ovmf)) return ovmf + " is missing (apt-get install ovmf)";
    return {};
}

QemuMachine::QemuMachine(const QemuTools& tools, const BootImage& image, const Options& options,
                         const std::string& scratch_dir)
    : scratch_dir_(scratch_dir), serial_path_(scratch_dir + "/serial.log") {
    const std::string monitor_path = scratch_dir + "/qmp.socket";
    // Machines may follow one another in the same folder: with the old socket gone, a connection
    // made below is to this QEMU.
    unlink(monitor_path.c_str());
    // With -nodefaults and -vga none the machine has just the display device named here. wait=off
    // lets the guest run before the monitor is connected, and -no-reboot turns a guest's reboot
    // into the end of the process.
    std::vector<std::string> argv = {tools.qemu,
                                     "-accel",
                                     "tcg",
                                     "-cpu",
                                     options.cpu,
                                     "-m",
                                     "512",
                                     "-machine",
                                     "pc",
                                     "-display",
                                     "none",
                                     "-vga",
                                     "none",
                                     "-device",
                                     options.display_device,
                                     "-serial",
                                     "file:" + serial_path_,
                                     "-qmp",
                                     "unix:" + monitor_path + ",server=on,wait=off",
                                     "-no-reboot",
                                     "-nodefaults",
                                     "-no-user-config"};
    if (options.usb_keyboard) {
        // The controller comes first: the keyboard's bus usb.0 takes its name from the
        // controller's id.
        for (const char* device : {"qemu-xhci,id=usb", "usb-kbd,bus=usb.0"})
            argv.insert(argv.end(), {"-device", device});
    }
    if (options.firmware == Firmware::Ovmf) argv.insert(argv.end(), {"-bios", tools.ovmf});
    if (options.boot == Boot::Kernel) {
        // PVH needs the unpacked kernel; OVMF starts the packed one's EFI stub.
        const std::string& kernel =
            options.firmware == Firmware::Ovmf ? image.vmlinuz : image.vmlinux;
        // The image's own, as grub gives it.
        std::string command_line = read_file(image.kernel_options);
        // Cuts the blanks and newlines at the end: "quiet \n" keeps its first 5 characters. In a
        // blank file nothing is found, npos + 1 wraps to 0 and the whole text goes.
        command_line.erase(command_line.find_last_not_of(" \n") + 1);
        argv.insert(argv.end(), {"-kernel", kernel, "-initrd", image.initrd, "-append",
                                 command_line + " " + options.kernel_arguments});
    } else {
        // Boots from the CD, where the boot loader gives the kernel its command line;
        // kernel_arguments has no effect here.
        argv.insert(argv.end(),
                    {"-drive", "file=" + image.iso + ",media=cdrom,readonly=on", "-boot", "d"});
    }
    qemu_ = std::make_unique<Process>(Process::Options{.argv = argv,
                                                       .env = {"PATH=/usr/bin:/bin"},
                                                       .stdout_path = scratch_dir + "/qemu.out",
                                                       .stderr_path = scratch_dir + "/qemu.err"});
    // Also stops once QEMU has exited, so that a refused option is reported at once and not after
    // 30 s. That is why the descriptor is tested again below.
    const bool connected = eventually(
        [&] {
            monitor_ = connect_to(monitor_path);
            return monitor_ >= 0 || !qemu_->running();
        },
        30s);
    if (!connected || monitor_ < 0)
        throw std::runtime_error("QEMU did not start: " + read_file(scratch_dir + "/qemu.err"));
    read_reply();  // the greeting
    // QMP takes no other command until its capabilities are negotiated.
    qmp(R"({"execute": "qmp_capabilities"})");
}

QemuMachine::~QemuMachine() {
    if (monitor_ >= 0) close(monitor_);
    // SIGTERM lets QEMU shut down in order; a machine that has already powered off needs neither
    // signal nor wait.
    if (qemu_->running()) {
        qemu_->send(SIGTERM);
        qemu_->wait_for(10s);
    }
}

std::string QemuMachine::serial() const {
    return read_file(serial_path_);
}

// Searches the whole log at each look, so text printed before the call matches too.
bool QemuMachine::wait_for_serial(const std::string& text,
                                  std::chrono::milliseconds timeout) const {
    return eventually([&] { return serial().find(text) != std::string::npos; }, timeout, 100ms);
}

// Each element is a press of its own, in order; keys held together are one element, as in
// "alt-shift-ret".
void QemuMachine::sendkey(const std::vector<std::string>& keys) {
    for (const std::string& key : keys)
        monitor("sendkey " + key);
}

Screenshot QemuMachine::screendump() {
    // Two file names take turns (screen-0, screen-1, screen-0), so a long run of looks leaves at
    // most two pictures in the folder.
    const std::string path = scratch_dir_ + "/screen-" + std::to_string(shots_++ % 2) + ".ppm";
    // With the old picture removed, a file found afterwards was written by this command. A failed
    // screendump is told in the monitor's text, not as a QMP error.
    unlink(path.c_str());
    const std::string output = monitor("screendump " + path);
    if (!exists(path)) throw std::runtime_error("screendump wrote nothing: " + output);
    return read_ppm(path);
}

std::string QemuMachine::monitor(const std::string& command) {
    const std::string reply =
        qmp(R"({"execute": "human-monitor-command", "arguments": {"command-line": )" +
            json_string(command) + "}}");
    const size_t value = reply.find("\"return\"");
    if (value == std::string::npos)
        throw std::runtime_error("the monitor refused " + command + ": " + reply);
    // "return" with its quotes is 8 characters, so the search starts behind it: in {"return":
    // "ok"} from 9, finding the value's opening quote at 11. A value without a quote, such as {},
    // gives an empty string.
    const size_t quote = reply.find('"', value + 8);
    return quote == std::string::npos ? std::string{} : json_string_at(reply, quote);
}

std::optional<ExitStatus> QemuMachine::wait_for_power_off(std::chrono::milliseconds timeout) {
    return qemu_->wait_for(timeout);
}

// Commands carry no id: the next line that is no event is taken as the answer, so each reply must
// be read before the next command is sent. An error reply is returned like any other.
std::string QemuMachine::qmp(const std::string& command_json) {
    const std::string line = command_json + "\n";
    if (write(monitor_, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
        throw std::runtime_error("the monitor is gone");
    return read_reply();
}

// The next line that answers a command; the events in between are passed
// over.
std::string QemuMachine::read_reply() {
    // One deadline for the whole wait; events that keep arriving do not extend it.
    const auto deadline = std::chrono::steady_clock::now() + kReplyTimeout;
    for (;;) {
        // A read may end mid-line or hold several lines: what follows the returned line stays in
        // pending_ for the next call.
        for (size_t end; (end = pending_.find('\n')) != std::string::npos;) {
            std::string reply = pending_.substr(0, end);
            pending_.erase(0, end + 1);
            // Quotes inside a reply's text are escaped, so a monitor output that mentions "event"
            // is not mistaken for one.
            if (reply.find("\"event\"") == std::string::npos) return reply;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd readable{monitor_, POLLIN, 0};
        // The time left is tested first, since poll takes a negative timeout as endless.
        if (left.count() <= 0 || poll(&readable, 1, static_cast<int>(left.count())) <= 0)
            throw std::runtime_error("the monitor did not answer");
        char buffer[4096];
        const ssize_t got = read(monitor_, buffer, sizeof buffer);
        if (got <= 0) throw std::runtime_error("the monitor is gone");
        pending_.append(buffer, static_cast<size_t>(got));
    }
}

// Turns a test script's key name into the one sendkey takes, as "Ctrl+PgUp" into "ctrl-pgup". An
// unlisted name throws, so a typo stops the test instead of pressing nothing.
std::string qemu_key(const std::string& script_key) {
    static const std::map<std::string, std::string> names = {{"Enter", "ret"},
                                                             {"Esc", "esc"},
                                                             {"F1", "f1"},
                                                             {"Up", "up"},
                                                             {"Down", "down"},
                                                             {"Left", "left"},
                                                             {"Right", "right"},
                                                             {"PgUp", "pgup"},
                                                             {"PgDn", "pgdn"},
                                                             {"Ctrl+PgUp", "ctrl-pgup"},
                                                             {"Ctrl+PgDn", "ctrl-pgdn"},
                                                             {"Space", "spc"}};
    const auto found = names.find(script_key);
    if (found == names.end()) throw std::invalid_argument("no QEMU name for key " + script_key);
    return found->second;
}

}  // namespace testpat::e2e
