#include "runtime/machine.h"

#include <poll.h>

#include <cstdio>
#include <cstdlib>
#include <optional>

#include <conio.h>
#include <dos.h>

#include "vga/scanout.h"

namespace platform::runtime {

namespace {
Machine* active = nullptr;
}  // namespace

Machine& active_machine() {
    if (active == nullptr) {
        std::fputs("testpat: a platform call was made with no machine running\n", stderr);
        std::abort();
    }
    return *active;
}

ActiveMachine::ActiveMachine(Machine& machine) : previous_(active) {
    active = &machine;
}
ActiveMachine::~ActiveMachine() {
    active = previous_;
}

void start_up_ctrl_break() {
    end_run(EndReason::Interrupted, 130);
}

Machine::Machine(host::Host& host, console::StandardOutput output)
    : host_(host),
      console_{adapter_.text},
      ansi_(adapter_.text),
      graphics_(adapter_),
      output_(std::move(output)) {
    vectors_.set(console::InterruptVectors::kCtrlBreak, &start_up_ctrl_break);
    output_.wait_for_readers_with(this);
    // The display has just finished a retrace: the program's first wait for
    // one sees the next vertical blank, at which its picture is shown.
    adapter_.retrace.vblank_at(host_.now() - adapter_.retrace.retrace_length());
}

uint8_t Machine::read_key_code() {
    for (;;) {
        pump();
        if (auto code = keyboard_.next_code()) return *code;
        wait_for_input();
    }
}

bool Machine::key_waiting() {
    pump();
    return keyboard_.has_code();
}

// A poll of the retrace bit waits here: through the retrace on the clock,
// or for the host to put the picture up at the next vertical blank.
uint8_t Machine::read_port(uint16_t port) {
    if (port != vga::InputStatus1::kPort) return 0xff;
    const bool in_retrace = adapter_.retrace.in_retrace(host_.now());
    return adapter_.status.read(in_retrace, [this](bool waiting_in_retrace) {
        if (waiting_in_retrace) {
            host_.sleep_until(adapter_.retrace.retrace_end(host_.now()));
        } else {
            present_at_vblank();
        }
        // Time has passed: what happened meanwhile is acted on, once a wait.
        pump();
    });
}

void Machine::pump() {
    host_.poll_events(*this);
    act_on_events();
}

void Machine::Scanner::scan_into(host::Rgb* pixels, int pitch, vga::TextCellWidth cells,
                                 vga::PixelFormat format) const {
    vga::scan_out(adapter_, blink, pixels, pitch, cells, format);
}

host::PresentRequest Machine::frame_at(vga::TimePoint t) {
    const vga::BlinkState blink = adapter_.blink_state(t);
    const vga::PictureKey key = adapter_.picture_key(blink);
    const bool changed = !presented_once_ || key != last_presented_;
    last_presented_ = key;
    presented_once_ = true;
    scanner_.blink = blink;
    return host::PresentRequest{host::PictureShape::of(adapter_.mode()),
                                changed,
                                adapter_.retrace.blanks(),
                                adapter_.palette.get(0),
                                &scanner_,
                                vga::is_graphics(adapter_.mode()) ? nullptr : &adapter_.text};
}

void Machine::present_at_vblank() {
    const vga::TimePoint vblank = host_.present_at_vblank(frame_at(host_.now()));
    adapter_.retrace.vblank_at(vblank);
    ++vblanks_;
}

// The program waits for a key: the host shows the picture and sleeps until
// input arrives, or until the cursor or blinking text next changes phase.
void Machine::wait_for_input() {
    const vga::TimePoint now = host_.now();
    std::optional<vga::TimePoint> wake_at;
    if (adapter_.picture_blinks()) wake_at = adapter_.next_blink_change(now);
    host_.wait_events(frame_at(now), *this, wake_at);
    act_on_events();
}

void Machine::on_key(console::BiosKey key) {
    keyboard_.type(key);
}
void Machine::on_ctrl_break() {
    break_pending_ = true;
}
void Machine::on_close() {
    close_pending_ = true;
}
void Machine::on_display_lost(const std::string& reason) {
    if (display_lost_.empty()) display_lost_ = reason.empty() ? "the display was lost" : reason;
}

bool Machine::wait_writable(int fd) {
    // Slices short enough that an end is acted on at once to a person.
    constexpr int kSliceMs = 100;
    for (;;) {
        if (ending_ || close_pending_ || !display_lost_.empty() || termination_requested_)
            return false;
        pollfd p{fd, POLLOUT, 0};
        if (poll(&p, 1, kSliceMs) != 0) return true;
        host_.poll_events(*this);
    }
}

void Machine::act_on_events() {
    ending_ = close_pending_ || !display_lost_.empty() || termination_requested_;
    if (close_pending_) end_run(EndReason::PowerOff, 0);
    if (!display_lost_.empty()) end_run(EndReason::DisplayLost, 1, display_lost_);
    if (termination_requested_.exchange(false)) end_run(EndReason::Terminated, 143);
    if (break_requested_.exchange(false)) break_pending_ = true;
    if (break_pending_) {
        break_pending_ = false;
        if (interrupt_vector handler = vectors_.get(console::InterruptVectors::kCtrlBreak))
            handler();
    }
}

}  // namespace platform::runtime

// What the libraries ask of the machine they run on.
namespace platform::graphics {
Library& running_library() {
    return runtime::active_machine().graphics();
}
void exit_program(int status, std::string_view text) {
    runtime::Machine& machine = runtime::active_machine();
    machine.write_standard_output(text);
    runtime::end_run(runtime::EndReason::Exited, status);
}
}  // namespace platform::graphics

namespace platform::console {
TextConsole& running_console() {
    return runtime::active_machine().console();
}
InterruptVectors& running_vectors() {
    return runtime::active_machine().vectors();
}
}  // namespace platform::console

// The BIOS and port calls of <conio.h> and <dos.h> wait on the host.
int16_t getch() {
    return platform::runtime::active_machine().read_key_code();
}
int16_t kbhit() {
    return platform::runtime::active_machine().key_waiting() ? 1 : 0;
}
uint8_t inportb(uint16_t portid) {
    return platform::runtime::active_machine().read_port(portid);
}
