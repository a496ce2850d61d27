#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

typedef struct _jack_client jack_client_t;
typedef struct _jack_port jack_port_t;

namespace sw::test {

// A JACK client of the test suite that records what another client plays: two inputs,
// connected to that client's outputs, written into a buffer set aside beforehand.
class JackCapture {
public:
    explicit JackCapture(double seconds = 12.0);
    ~JackCapture();
    JackCapture(const JackCapture&) = delete;
    JackCapture& operator=(const JackCapture&) = delete;

    // False when no JACK server could be reached.
    bool connected() const { return m_client != nullptr; }
    std::uint32_t sampleRate() const;
    // Frames the server asks of every client per cycle: a client's output can change only
    // at a multiple of this in the recording.
    std::uint32_t periodFrames() const;

    // Connects the outputs of the named client, in order, to the capture inputs; true when
    // both were connected. A client that is still making its ports gives false: ask again.
    bool listenTo(const std::string& clientName);

    // Frames recorded so far.
    std::size_t frames() const { return m_frames.load(std::memory_order_acquire); }
    bool waitForFrames(std::size_t frames, std::chrono::milliseconds timeout) const;

    // The recording of one channel (0 left, 1 right) as 16-bit values: JACK's float samples
    // times 32768.
    std::vector<std::int32_t> channel(int index) const;
    // The same as JACK's float samples times 32768, unrounded.
    std::vector<double> exactChannel(int index) const;
    // Index of the first frame in which either channel is not silent, or frames().
    std::size_t firstSound() const;

    // The server's frame time of recorded frame 0 (valid once a frame was recorded), so that
    // other clients' events can be placed in the recording.
    std::uint32_t frameTimeOfFirst() const
    {
        return m_firstFrameTime.load(std::memory_order_acquire);
    }

private:
    static int process(std::uint32_t frames, void* self);

    jack_client_t* m_client = nullptr;
    jack_port_t* m_ports[2] {};
    std::vector<float> m_data[2];
    std::atomic<std::size_t> m_frames { 0 };
    std::atomic<std::uint32_t> m_firstFrameTime { 0 };
};

// A name no other test process uses at the same time, for clients of one server.
std::string uniqueClientName(const std::string& stem);

} // namespace sw::test
