/*
 * Hands one MIDI message at a time from the calling thread to JACK's process callback. send()
 * stores the bytes and raises m_pending; process() writes the event at offset 0 of its cycle,
 * stores that cycle's frame time and lowers the flag, on which send() returns the time. The
 * release and acquire on the flag order the plain message bytes and the result, so one send() has
 * to finish before the next begins.
 */
#include "JackNoteSender.h"

#include "support/Polling.h"

#include <jack/jack.h>
#include <jack/midiport.h>

#include <cstring>

namespace sw::test {

JackNoteSender::JackNoteSender(const std::string& clientName)
    : m_name(clientName)
{
    m_client = jack_client_open(clientName.c_str(), JackNoStartServer, nullptr);
    if (!m_client)
        return;
    m_port = jack_port_register(m_client, "out", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
    jack_set_process_callback(m_client, &JackNoteSender::process, this);
    if (!m_port || jack_activate(m_client) != 0) {
        jack_client_close(m_client);
        m_client = nullptr;
    }
}

JackNoteSender::~JackNoteSender()
{
    if (m_client) {
        jack_deactivate(m_client);
        jack_client_close(m_client);
    }
}

bool JackNoteSender::listenedTo() const
{
    return m_port && jack_port_connected(m_port) > 0;
}

std::uint32_t JackNoteSender::period() const
{
    return m_client ? jack_get_buffer_size(m_client) : 0;
}

int JackNoteSender::process(std::uint32_t frames, void* self)
{
    auto& sender = *static_cast<JackNoteSender*>(self);
    void* out = jack_port_get_buffer(sender.m_port, frames);
    // Needed in every cycle before events are written, since the buffer may still hold an earlier
    // cycle's events.
    jack_midi_clear_buffer(out);
    if (sender.m_pending.load(std::memory_order_acquire)) {
        if (jack_midi_event_write(out, 0, sender.m_message.data(), sender.m_message.size()) == 0)
            sender.m_sentAt.store(jack_last_frame_time(sender.m_client), std::memory_order_release);
        // Lowered after a failed write too; m_sentAt then still holds the 0 that send() put there.
        sender.m_pending.store(false, std::memory_order_release);
    }
    return 0;
}

std::uint32_t JackNoteSender::send(
    const std::array<std::uint8_t, 3>& message, std::chrono::milliseconds timeout)
{
    if (!m_client)
        return 0;
    m_sentAt.store(0);
    m_message = message;
    m_pending.store(true, std::memory_order_release);
    if (!waitUntil([this] { return !m_pending.load(std::memory_order_acquire); }, timeout,
            std::chrono::milliseconds(1)))
        return 0;
    return m_sentAt.load(std::memory_order_acquire);
}

} // namespace sw::test
