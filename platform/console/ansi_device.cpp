/*
 * Runs the bytes through a small state machine and hands plain text on in runs instead of byte by
 * byte. run_start is moved past each byte of an escape sequence, so those bytes never reach the
 * screen. The state lives in members, so a sequence split between two calls of write is still
 * recognised.
 */
#include "console/ansi_device.h"

namespace platform::console {

AnsiConsoleDevice::AnsiConsoleDevice(vga::TextMemory& text) : text_(text) {}

void AnsiConsoleDevice::write(std::string_view bytes) {
    size_t run_start = 0;
    auto flush_run = [&](size_t end) {
        if (end > run_start)
            write_text(text_, kAttribute, bytes.substr(run_start, end - run_start));
    };
    for (size_t i = 0; i < bytes.size(); ++i) {
        const char ch = bytes[i];
        switch (state_) {
            case State::Text:
                if (ch == '\033') {
                    flush_run(i);
                    state_ = State::Escape;
                    run_start = i + 1;
                } else if (ch == '\n') {
                    flush_run(i);
                    // The run ended before the line feed, and this pair takes its place: "ab\ncd"
                    // goes out as "ab", "\r\n", "cd".
                    write_text(text_, kAttribute, "\r\n");
                    run_start = i + 1;
                }
                break;
            case State::Escape:
                if (ch == '[') {
                    state_ = State::ControlSequence;
                    sequence_length_ = 0;
                    sequence_has_parameters_ = false;
                } else {
                    state_ = State::Text;  // a lone ESC is dropped
                }
                run_start = i + 1;
                break;
            case State::ControlSequence:
                run_start = i + 1;
                if (ch >= 0x40 && ch <= 0x7e) {
                    finish_sequence(ch);
                    state_ = State::Text;
                } else if (++sequence_length_ > kMaxSequence) {
                    // Reached at the 33rd byte without a final one. That byte is still dropped,
                    // and the next counts as text.
                    state_ = State::Text;
                } else {
                    sequence_has_parameters_ = true;
                }
                break;
        }
    }
    if (state_ == State::Text) flush_run(bytes.size());
}

void AnsiConsoleDevice::finish_sequence(char final_byte) {
    // Only the bare forms act, so ESC [ 2 s saves nothing. A restore before any save goes to
    // column 0, row 0.
    if (sequence_has_parameters_) return;
    if (final_byte == 's') {
        saved_column_ = text_.cursor_column();
        saved_row_ = text_.cursor_row();
    } else if (final_byte == 'u') {
        text_.set_cursor(saved_column_, saved_row_);
    }
}

}  // namespace platform::console
