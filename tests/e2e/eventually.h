// Waiting for what a program on a real display will soon show or do. The
// tests cannot know when it has drawn, so they look again and again, a
// short while apart, until what they wait for holds or the time is up.
#pragma once

#include <chrono>
#include <thread>

namespace testpat::e2e {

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

}  // namespace testpat::e2e
