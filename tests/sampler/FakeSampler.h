#pragma once

#include "sampler/SdsMessage.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace sw::test {

// A sampler of the test suite, written from the MIDI Sample Dump Standard: it takes dumps
// with a scripted handshake and sends its own sample when asked (or when told to). Like a
// real one it recovers from a lost message: after five seconds of silence it asks again (NAK)
// or sends again, and it answers a message it already took once more.
class FakeSampler {
public:
    using Bytes = SdsMessage::Bytes;
    using Sender = std::function<void(const Bytes&)>;

    struct Script {
        std::uint8_t cc = 0;
        bool openLoop = false; // sends no handshake, expects none
        std::set<int> nakOnce; // data packets (counted from 0 in the dump) refused once
        std::set<int> waitBefore; // data packets answered with WAIT first, then ACK
        int cancelAt = -1; // data packet answered with CANCEL
        std::chrono::milliseconds openLoopGap { 3 }; // between packets it sends open loop
        std::chrono::milliseconds waitPause { 30 };
    };

    struct Dump {
        std::uint32_t number = 0;
        std::uint8_t format = 0;
        std::uint32_t periodNs = 0;
        std::uint32_t words = 0;
        std::uint32_t loopStart = 0;
        std::uint32_t loopEnd = 0;
        std::uint8_t loopType = 0;
        std::vector<std::int16_t> data;
        std::vector<int> packetNumbers; // as they arrived, resends included
        std::vector<std::size_t> packetSizes;
        bool cancelled = false;
        bool complete() const { return data.size() >= words; }
    };

    FakeSampler(Script script, Sender toProgram);
    ~FakeSampler();

    // A message from the program; any thread.
    void receive(Bytes message);

    // The sample it sends when asked for it (or by sendOwnSample).
    void setSample(std::vector<std::int16_t> words, std::uint32_t periodNs);
    // Starts a dump without a request, as a sampler's front panel does.
    void sendOwnSample(std::uint32_t number);

    // Polls the condition (which may use the accessors below) until it holds; false on time-out.
    bool waitFor(const std::function<bool()>& condition,
        std::chrono::milliseconds timeout = std::chrono::milliseconds(60000));

    std::vector<Dump> dumps();
    std::vector<std::uint32_t> requests();
    // Every message the program sent, in order.
    std::vector<Bytes> received();
    int handshakesReceived(std::uint8_t type);
    bool sendFinished();

private:
    void run();
    void handle(const Bytes& message);
    void sendSample(std::uint32_t number);
    // Waits for the program's answer to a message it sent; the kind of message, 0 on time-out.
    std::uint8_t awaitAnswer();
    bool stopping();

    Script m_script;
    Sender m_toProgram;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Bytes> m_inbox;
    std::deque<std::uint8_t> m_answers;
    std::vector<Dump> m_dumps;
    std::vector<std::uint32_t> m_requests;
    std::vector<Bytes> m_received;
    std::set<int> m_nakDone;
    int m_packetIndex = 0;
    std::vector<std::int16_t> m_sample;
    std::uint32_t m_samplePeriod = 22676;
    bool m_sending = false;
    bool m_sendFinished = false;
    bool m_stop = false;
    std::thread m_thread;
    std::thread m_sender;
};

} // namespace sw::test
