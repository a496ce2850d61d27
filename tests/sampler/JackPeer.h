#pragma once

#include "FakeSampler.h"

#include <jack/jack.h>
#include <jack/ringbuffer.h>

#include <memory>
#include <mutex>
#include <string>

namespace sw::test {

// A fake sampler on JACK MIDI: a client with an input port the program sends to and an
// output port the program listens to. Written on JACK itself, so that it can stop its
// process callback before its ports go away.
class JackPeer {
public:
    // Null when no JACK server answers.
    static std::unique_ptr<JackPeer> create(const std::string& client, FakeSampler::Script script);
    ~JackPeer();

    FakeSampler& sampler() { return *m_sampler; }
    // The names the program opens: its output goes to inputPort, its input reads outputPort.
    std::string inputPort() const { return m_client + ":in"; }
    std::string outputPort() const { return m_client + ":out"; }

private:
    JackPeer() = default;
    static int process(unsigned frames, void* self);
    void send(const FakeSampler::Bytes& message);

    std::string m_client;
    jack_client_t* m_jack = nullptr;
    jack_port_t* m_in = nullptr;
    jack_port_t* m_out = nullptr;
    // Messages for the program, each as its length and its bytes; the sampler's threads
    // write one at a time, the process callback reads.
    jack_ringbuffer_t* m_outbox = nullptr;
    std::mutex m_sending;
    std::unique_ptr<FakeSampler> m_sampler;
};

} // namespace sw::test
