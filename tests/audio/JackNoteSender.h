#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>

typedef struct _jack_client jack_client_t;
typedef struct _jack_port jack_port_t;

namespace sw::test {

// A MIDI keyboard of the test suite on JACK: a client with one MIDI output that sends each
// message at the very start of a server cycle and tells that cycle's frame time, so that
// what another client makes of the message can be timed against it.
class JackNoteSender {
public:
    explicit JackNoteSender(const std::string& clientName);
    ~JackNoteSender();
    JackNoteSender(const JackNoteSender&) = delete;
    JackNoteSender& operator=(const JackNoteSender&) = delete;

    bool connected() const { return m_client != nullptr; }
    // The port the program under test reads.
    std::string outputPort() const { return m_name + ":out"; }
    // Whether anyone reads it yet.
    bool listenedTo() const;
    std::uint32_t period() const;

    // Sends a message of up to 3 bytes with the next cycle; the frame time of that cycle, or
    // 0 when no cycle came within the timeout.
    std::uint32_t send(
        const std::array<std::uint8_t, 3>& message, std::chrono::milliseconds timeout);

private:
    static int process(std::uint32_t frames, void* self);

    std::string m_name;
    jack_client_t* m_client = nullptr;
    jack_port_t* m_port = nullptr;
    std::array<std::uint8_t, 3> m_message {};
    std::atomic<bool> m_pending { false };
    std::atomic<std::uint32_t> m_sentAt { 0 };
};

} // namespace sw::test
