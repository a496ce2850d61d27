#pragma once

#include "util/QueuedMainThread.h"

#include <chrono>
#include <functional>
#include <thread>

namespace sw::test {

// Checks the condition every interval until it holds or the time is up; for conditions that
// another thread (audio, MIDI, a child process) makes true without telling anyone.
inline bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout,
    std::chrono::milliseconds interval = std::chrono::milliseconds(2))
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(interval);
    }
    return true;
}

// Runs the main thread's queue while waiting so, and once more when the condition holds, so
// that what its change posted has run too.
inline bool pump(QueuedMainThread& main, const std::function<bool()>& done,
    std::chrono::milliseconds timeout = std::chrono::seconds(30))
{
    const bool held = waitUntil(
        [&] {
            if (done())
                return true;
            main.drain();
            return false;
        },
        timeout);
    if (held)
        main.drain();
    return held;
}

} // namespace sw::test
