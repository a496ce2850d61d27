#pragma once

#include "audio/WaveOutDevice.h"

#include <chrono>

namespace sw {

// After the sound output was lost (the engine's onStreamFailed): looks now and then whether
// the device lists an output again, so that its owner can reopen the engine by itself once
// the sound server is back. The owner's timer calls outputReturned() every kInterval while
// watching(); asking a sound system for its devices costs a connection, so not more often.
class OutputReturnWatch {
public:
    static constexpr std::chrono::milliseconds kInterval { 2000 };

    explicit OutputReturnWatch(WaveOutDevice& device)
        : m_device(device)
    {
    }

    void start() { m_watching = true; }
    void stop() { m_watching = false; }
    bool watching() const { return m_watching; }

    // One look: true once an output is there again (the watch then ends); false while none
    // is, or when not watching.
    bool outputReturned();

private:
    WaveOutDevice& m_device;
    bool m_watching = false;
};

} // namespace sw
