#pragma once

#include "audio/WaveOutStream.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace sw {

// A sound output for machines without sound: it consumes the buffers at the real rate of
// the format and discards them, so playback, positions and completions behave as they do
// with a sound card.
class NullWaveOut final : public WaveOutStream {
public:
    static constexpr const char* kName = "No Sound Output";

    explicit NullWaveOut(MainThread& mainThread);
    ~NullWaveOut() override;

    int deviceCount() override { return 1; }
    Result productName(int deviceId, std::string& name) override;
    Result open(
        int deviceId, const WaveFormat& format, DoneHandler onDone, ErrorHandler onError) override;
    Result close() override;

private:
    void run(std::uint32_t rate);

    std::thread m_clock;
    std::atomic<bool> m_running { false };
    // Wakes the clock from its wait for the next period when the output closes: at a rate
    // of a few hertz one period lasts minutes.
    std::mutex m_clockLock;
    std::condition_variable m_clockWake;
    std::vector<std::int16_t> m_period;
};

} // namespace sw
