#pragma once

#include "FakeSampler.h"

#include <memory>
#include <string>

class RtMidiIn;
class RtMidiOut;

namespace sw::test {

// A fake sampler on JACK MIDI: a client with an input port the program sends to and an
// output port the program listens to.
class JackPeer {
public:
    // Null when no JACK server answers.
    static std::unique_ptr<JackPeer> create(const std::string& client, FakeSampler::Script script);
    ~JackPeer();

    FakeSampler& sampler() { return *m_sampler; }
    // The names the program opens: its output goes to inputPort, its input reads outputPort.
    std::string inputPort() const { return m_client + "-rx:in"; }
    std::string outputPort() const { return m_client + "-tx:out"; }

private:
    JackPeer() = default;
    static void deliver(double, std::vector<unsigned char>* message, void* self);

    std::string m_client;
    std::unique_ptr<RtMidiIn> m_in;
    std::unique_ptr<RtMidiOut> m_out;
    std::unique_ptr<FakeSampler> m_sampler;
};

} // namespace sw::test
