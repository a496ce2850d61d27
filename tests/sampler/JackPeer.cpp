#include "JackPeer.h"

#include "support/Polling.h"

#include <jack/midiport.h>

#include <cstdint>

namespace sw::test {

namespace {
    constexpr std::size_t kOutboxBytes = 1 << 20;

    bool listed(jack_client_t* client, const std::string& port)
    {
        const char** ports = jack_get_ports(client, nullptr, JACK_DEFAULT_MIDI_TYPE, 0);
        bool found = false;
        for (int i = 0; ports && ports[i] && !found; ++i)
            found = port == ports[i];
        jack_free(ports);
        return found;
    }
} // namespace

std::unique_ptr<JackPeer> JackPeer::create(const std::string& client, FakeSampler::Script script)
{
    std::unique_ptr<JackPeer> peer(new JackPeer);
    peer->m_jack = jack_client_open(client.c_str(), JackNoStartServer, nullptr);
    if (!peer->m_jack)
        return nullptr;
    // The server renames a client whose name is still taken (by one that has not quite gone).
    peer->m_client = jack_get_client_name(peer->m_jack);
    peer->m_in = jack_port_register(peer->m_jack, "in", JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
    peer->m_out
        = jack_port_register(peer->m_jack, "out", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
    peer->m_outbox = jack_ringbuffer_create(kOutboxBytes);
    if (!peer->m_in || !peer->m_out || !peer->m_outbox)
        return nullptr;
    JackPeer* self = peer.get();
    peer->m_sampler = std::make_unique<FakeSampler>(
        script, [self](const FakeSampler::Bytes& m) { self->send(m); });
    if (jack_set_process_callback(peer->m_jack, &JackPeer::process, self) != 0
        || jack_activate(peer->m_jack) != 0)
        return nullptr;
    // The server shows new ports to the other clients only from one of its later cycles on,
    // which a loaded machine may delay: a program started before then finds no such port.
    const bool shown = waitUntil(
        [&] {
            return listed(self->m_jack, self->inputPort())
                && listed(self->m_jack, self->outputPort());
        },
        std::chrono::seconds(30));
    return shown ? std::move(peer) : nullptr;
}

JackPeer::~JackPeer()
{
    // The callback stops before anything it uses goes away.
    if (m_jack)
        jack_deactivate(m_jack);
    // Joins the sampler's threads, which may still be in send, before the ring buffer is freed.
    m_sampler.reset();
    if (m_jack)
        jack_client_close(m_jack);
    if (m_outbox)
        jack_ringbuffer_free(m_outbox);
}

void JackPeer::send(const FakeSampler::Bytes& message)
{
    const std::uint32_t size = static_cast<std::uint32_t>(message.size());
    // The ring buffer allows one writer at a time, and both sampler threads send.
    const std::lock_guard lock(m_sending);
    // Room is needed for the 4-byte length and the bytes together; a partial write would make the
    // reader lose its place.
    if (jack_ringbuffer_write_space(m_outbox) < sizeof size + size)
        return; // as a cable that drops what it cannot carry
    jack_ringbuffer_write(m_outbox, reinterpret_cast<const char*>(&size), sizeof size);
    jack_ringbuffer_write(m_outbox, reinterpret_cast<const char*>(message.data()), size);
}

int JackPeer::process(unsigned frames, void* self)
{
    auto* peer = static_cast<JackPeer*>(self);
    void* in = jack_port_get_buffer(peer->m_in, frames);
    const std::uint32_t count = jack_midi_get_event_count(in);
    for (std::uint32_t i = 0; i < count; ++i) {
        jack_midi_event_t event;
        if (jack_midi_event_get(&event, in, i) == 0 && event.size > 0)
            peer->m_sampler->receive(FakeSampler::Bytes(event.buffer, event.buffer + event.size));
    }

    void* out = jack_port_get_buffer(peer->m_out, frames);
    // JACK requires this in every period before events are written.
    jack_midi_clear_buffer(out);
    // Whole messages only; one that does not fit into this period waits for the next.
    std::uint32_t size = 0;
    while (jack_ringbuffer_read_space(peer->m_outbox) >= sizeof size) {
        // Peeking leaves the length in place in case the message has to wait.
        jack_ringbuffer_peek(peer->m_outbox, reinterpret_cast<char*>(&size), sizeof size);
        // the length goes in before the bytes: wait until the whole message is there
        if (jack_ringbuffer_read_space(peer->m_outbox) < sizeof size + size
            || size > jack_midi_max_event_size(out))
            break;
        jack_midi_data_t* at = jack_midi_event_reserve(out, 0, size);
        if (!at)
            break;
        jack_ringbuffer_read_advance(peer->m_outbox, sizeof size);
        jack_ringbuffer_read(peer->m_outbox, reinterpret_cast<char*>(at), size);
    }
    return 0;
}

} // namespace sw::test
