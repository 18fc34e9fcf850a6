// One virtual PC as the program sees it: the adapter, the console and
// keyboard, the vector table, the graphics library's state and standard
// output, all driven by a host.
//
// The machine is also where the program meets time: reading the retrace port
// presents the picture at vertical blank, and waiting for a key lets the host
// sleep. Host events (keys, Ctrl-Break, window close) and requests from the
// signal watcher are acted on only inside those calls, between two steps of
// the program, never in the middle of one.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "console/ansi_device.h"
#include "console/interrupt_vectors.h"
#include "console/keyboard.h"
#include "console/standard_output.h"
#include "console/text_console.h"
#include "graphics/graphics.h"
#include "host/host.h"
#include "runtime/program_end.h"
#include "vga/adapter.h"

namespace platform::runtime {

class Machine final : private host::EventSink, private console::StandardOutput::ReaderWait {
  public:
    Machine(host::Host& host, console::StandardOutput output);
    Machine(const Machine&) = delete;
    Machine& operator=(const Machine&) = delete;

    host::Host& host() { return host_; }
    vga::Adapter& adapter() { return adapter_; }
    const vga::Adapter& adapter() const { return adapter_; }
    console::TextConsole& console() { return console_; }
    const console::TextConsole& console() const { return console_; }
    console::Keyboard& keyboard() { return keyboard_; }
    console::InterruptVectors& vectors() { return vectors_; }
    graphics::Library& graphics() { return graphics_; }
    const graphics::Library& graphics() const { return graphics_; }
    console::StandardOutput& standard_output() { return output_; }
    const console::StandardOutput& standard_output() const { return output_; }
    // Bytes the program wrote to standard output; flushed at the run's end.
    void write_standard_output(std::string_view bytes) { output_.write(bytes, ansi_); }
    void flush_standard_output() { output_.flush(); }
    // For an end that leaves no time to wait for a reader.
    void flush_standard_output_at_once() { output_.flush_at_once(); }

    // getch, kbhit and inportb.
    uint8_t read_key_code();
    bool key_waiting();
    uint8_t read_port(uint16_t port);

    // Takes what the host has delivered and acts on it.
    void pump();

    // From the signal watcher's thread: SIGINT is Ctrl-Break, SIGTERM ends
    // the run. Acted on at the next pump.
    void request_break() { break_requested_ = true; }
    void request_termination() { termination_requested_ = true; }

    // The picture as it stands, in the blink phases of `t`, as a frame for
    // the host: changed when it differs from the one handed before. It
    // scans the adapter when the host asks, until the next frame is made.
    host::PresentRequest frame_at(vga::TimePoint t);

    // Vertical blanks the machine has waited for since it was made.
    uint64_t vblanks() const { return vblanks_; }

  private:
    // ReaderWait: standard output's pipe is full. The host's events are
    // taken meanwhile, so the window's close or SIGTERM still ends the run.
    bool wait_writable(int fd) override;

    // EventSink
    void on_key(console::BiosKey key) override;
    void on_ctrl_break() override;
    void on_close() override;
    void on_display_lost(const std::string& reason) override;

    void present_at_vblank();
    void wait_for_input();
    void act_on_events();

    host::Host& host_;
    vga::Adapter adapter_;
    console::TextConsole console_;
    console::AnsiConsoleDevice ansi_;
    console::Keyboard keyboard_;
    console::InterruptVectors vectors_;
    graphics::Library graphics_;
    console::StandardOutput output_;

    // Scans the adapter for the host, in the blink phases of the frame.
    class Scanner final : public host::PictureScanner {
      public:
        explicit Scanner(const vga::Adapter& adapter) : adapter_(adapter) {}
        void scan_into(host::Rgb* pixels, int pitch, vga::TextCellWidth cells,
                       vga::PixelFormat format) const override;
        vga::BlinkState blink;

      private:
        const vga::Adapter& adapter_;
    };
    Scanner scanner_{adapter_};
    vga::PictureKey last_presented_{};
    bool presented_once_ = false;
    uint64_t vblanks_ = 0;

    bool ending_ = false;  // the run ends: nothing waits for anything now
    bool close_pending_ = false;
    bool break_pending_ = false;
    std::string display_lost_;
    std::atomic<bool> break_requested_{false};
    std::atomic<bool> termination_requested_{false};
};

// The machine the program's calls reach. Exactly one is active while the
// program runs; the program's API forces this one global.
Machine& active_machine();

class ActiveMachine {
  public:
    explicit ActiveMachine(Machine& machine);
    ~ActiveMachine();
    ActiveMachine(const ActiveMachine&) = delete;
    ActiveMachine& operator=(const ActiveMachine&) = delete;

  private:
    Machine* previous_;
};

// What vector 0x1B holds at start: Ctrl-Break ends the program, as Ctrl-C
// does any other.
void start_up_ctrl_break();

}  // namespace platform::runtime
