/*
 * Queues system-exclusive messages and sends them from a thread that lives only while a port is
 * open. sendSysEx() puts a message in the shared queue; run() takes it out, sends it, waits out
 * its transmission time and posts OnMidiOutput to the main thread. open() goes by the name that
 * setDeviceID() stored, so the device has to be chosen first.
 */
#include "sampler/TMidiOutput.h"

#include "util/MainThread.h"

#include <chrono>

namespace sw {

TMidiOutput::TMidiOutput(MidiBackend& backend, MainThread& mainThread)
    : m_backend(backend)
    , m_mainThread(mainThread)
{
}

TMidiOutput::~TMidiOutput()
{
    close();
}

int TMidiOutput::numDevices()
{
    return static_cast<int>(m_backend.outputNames().size());
}

std::string TMidiOutput::productName(int index)
{
    const auto names = m_backend.outputNames();
    return index >= 0 && index < static_cast<int>(names.size()) ? names[index] : std::string();
}

void TMidiOutput::setDeviceID(int index)
{
    m_deviceId = index;
    m_deviceName = productName(index);
}

void TMidiOutput::open()
{
    if (m_port || m_deviceName.empty())
        return;
    m_port = m_backend.openOutput(m_deviceName);
    if (!m_port)
        return;
    m_shared = std::make_shared<Shared>();
    m_thread = std::thread(&TMidiOutput::run, this, m_shared, m_port.get(), m_bytesPerSecond);
}

void TMidiOutput::close()
{
    if (!m_port)
        return;
    {
        std::lock_guard lock(m_shared->mutex);
        m_shared->closing = true;
    }
    m_shared->wake.notify_all();
    // run() returns only once the queue is empty, so this waits for messages still queued. The
    // port is freed after the join because the thread uses it through a raw pointer.
    m_thread.join();
    m_port.reset();
    m_shared.reset();
}

void TMidiOutput::sendSysEx(const Bytes& message)
{
    if (!m_port)
        throw MidiError("MIDI output is not open");
    {
        std::lock_guard lock(m_shared->mutex);
        m_shared->queue.push_back(message);
    }
    m_shared->wake.notify_all();
}

void TMidiOutput::run(std::shared_ptr<Shared> shared, MidiOutputPort* port, unsigned bytesPerSecond)
{
    std::weak_ptr<Shared> weak = shared;
    for (;;) {
        Bytes message;
        {
            std::unique_lock lock(shared->mutex);
            shared->wake.wait(lock, [&] { return shared->closing || !shared->queue.empty(); });
            if (shared->queue.empty())
                return;
            message = std::move(shared->queue.front());
            shared->queue.pop_front();
        }
        const auto sentAt = std::chrono::steady_clock::now();
        try {
            port->send(message.data(), message.size());
        } catch (const MidiError&) {
            // Reported as gone out all the same, so that nobody waits for it forever.
        }
        // Counted from before the send, so time spent in send() is not added: 127 bytes at 3125
        // bytes per second end 40640 microseconds after sentAt.
        if (bytesPerSecond > 0)
            std::this_thread::sleep_until(
                sentAt + std::chrono::microseconds(message.size() * 1000000ull / bytesPerSecond));
        m_mainThread.post([this, weak] {
            // weak expires once close() has dropped the last Shared, so a callback still pending
            // then touches no member of this object.
            if (weak.lock() && OnMidiOutput)
                OnMidiOutput();
        });
    }
}

} // namespace sw
