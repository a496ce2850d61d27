#include "JackPeer.h"

#include <rtmidi/RtMidi.h>

namespace sw::test {

std::unique_ptr<JackPeer> JackPeer::create(const std::string& client, FakeSampler::Script script)
{
    std::unique_ptr<JackPeer> peer(new JackPeer);
    peer->m_client = client;
    try {
        peer->m_out = std::make_unique<RtMidiOut>(RtMidi::UNIX_JACK, client + "-tx");
        peer->m_out->openVirtualPort("out");
        RtMidiOut* out = peer->m_out.get();
        peer->m_sampler = std::make_unique<FakeSampler>(
            script, [out](const FakeSampler::Bytes& m) { out->sendMessage(m.data(), m.size()); });
        peer->m_in = std::make_unique<RtMidiIn>(RtMidi::UNIX_JACK, client + "-rx");
        peer->m_in->ignoreTypes(false, true, true);
        peer->m_in->setCallback(&JackPeer::deliver, peer.get());
        peer->m_in->openVirtualPort("in");
    } catch (const RtMidiError&) {
        return nullptr;
    }
    return peer;
}

JackPeer::~JackPeer()
{
    if (m_in)
        m_in->cancelCallback();
    m_sampler.reset();
}

void JackPeer::deliver(double, std::vector<unsigned char>* message, void* self)
{
    auto* peer = static_cast<JackPeer*>(self);
    if (peer->m_sampler && message && !message->empty())
        peer->m_sampler->receive(FakeSampler::Bytes(message->begin(), message->end()));
}

} // namespace sw::test
