/*
 * Stands in for a display with two buffers in memory and one descriptor that becomes readable when
 * a blank is reported. flip and request_vblank both go through schedule, which arms a timer or
 * writes to an eventfd; read_events then empties the descriptor and reports the event. With
 * Blanks::None there is no descriptor, and a flip is complete when it returns.
 */
#include "fake_screen.h"

#include <sys/eventfd.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <algorithm>
#include <utility>

namespace testpat::console_host {

namespace {
platform::vga::TimePoint now() {
    return std::chrono::steady_clock::now();
}
}  // namespace

FakeScreen::FakeScreen(Blanks blanks, Size size) : blanks_(blanks), size_(size) {
    for (auto& buffer : buffers_)
        buffer.assign(static_cast<size_t>(size.width) * size.height, 0);
    if (blanks == Blanks::Paced) fd_ = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    if (blanks == Blanks::Immediate) fd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
}

FakeScreen::~FakeScreen() {
    if (fd_ >= 0) close(fd_);
}

Canvas FakeScreen::back_buffer() {
    return {buffers_[1 - front_].data(), size_.width, size_, 1 - front_};
}

void FakeScreen::schedule() {
    if (blanks_ == Blanks::Immediate) {
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = write(fd_, &one, sizeof one);
        return;
    }
    if (blanks_ != Blanks::Paced) return;
    // The blank after the last one reported, or, when that has passed, the
    // next one from now: a display's blanks keep their beat however late
    // the program is.
    const platform::vga::TimePoint t = now();
    next_ += kPeriod;
    // If the last blank was at 0 and it is now 40 ms, next_ is 16.667 ms, 23.333 ms late; that is
    // one whole period, plus one, so it moves two periods on to 50.001 ms.
    if (next_ <= t) next_ += ((t - next_) / kPeriod + 1) * kPeriod;
    const auto since = next_.time_since_epoch();
    const auto seconds = std::chrono::floor<std::chrono::seconds>(since);
    itimerspec at{};
    at.it_value.tv_sec = static_cast<time_t>(seconds.count());
    at.it_value.tv_nsec = static_cast<long>((since - seconds).count());
    timerfd_settime(fd_, TFD_TIMER_ABSTIME, &at, nullptr);
}

bool FakeScreen::flip() {
    ++flips;
    if (blanks_ == Blanks::None) {
        front_ = 1 - front_;
        // No events are read in this mode, so the callback gets the count of flips instead.
        if (after_event) after_event(flips);
        return true;
    }
    flip_pending_ = true;
    front_ = 1 - front_;
    schedule();
    return true;
}

bool FakeScreen::request_vblank() {
    if (blanks_ == Blanks::None) return false;
    ++blank_requests;
    schedule();
    return true;
}

Screen::Events FakeScreen::read_events() {
    uint64_t count = 0;
    // When nothing is due the read fails, and neither the count nor the callback is touched.
    if (read(fd_, &count, sizeof count) != static_cast<ssize_t>(sizeof count)) return {};
    Events events_now;
    events_now.flipped = std::exchange(flip_pending_, false);
    // A paced blank carries the time it was due, not the later time it was read.
    events_now.vblank = blanks_ == Blanks::Paced ? next_ : now();
    ++events;
    if (after_event) after_event(events);
    return events_now;
}

}  // namespace testpat::console_host
