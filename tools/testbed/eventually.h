// Waiting for what a program will soon show or do, where no event says
// when: look again and again, a short while apart, until what is waited
// for holds or the time is up. The one way the tests and tools wait for a
// condition; where an event exists (a process's end, a line on a pipe)
// they wait on it instead.
//
// A deadline is a limit for a broken program, never a measure of a working
// one: give it seconds, enough for the slowest, busiest machine, since a
// working program returns as soon as the condition holds.
#pragma once

#include <chrono>
#include <thread>

namespace testpat::testbed {

// Whether `holds()` came true within `timeout`. It is tried at once, then
// every `interval`, and once more when the time is up, so a slow look (a
// screenshot takes tens of milliseconds) still gets its last chance.
template <typename Condition>
bool eventually(Condition&& holds, std::chrono::milliseconds timeout,
                std::chrono::milliseconds interval = std::chrono::milliseconds{20}) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        const bool last_look = std::chrono::steady_clock::now() >= deadline;
        if (holds()) return true;
        if (last_look) return false;
        std::this_thread::sleep_for(interval);
    }
}

}  // namespace testpat::testbed
