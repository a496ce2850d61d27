/*
 * Queues outgoing messages and lets one thread per open port send them in order, pacing each to
 * the configured rate. The caller and that thread share a mutex-guarded queue, a closing flag and
 * a lost flag. Completion and loss are both reported by posting OnMidiOutput to the main thread.
 */
#include "sampler/MidiOutput.h"

#include "util/MainThread.h"

#include <chrono>

namespace sw {

MidiOutput::MidiOutput(MidiBackend& backend, MainThread& mainThread)
    : m_backend(backend)
    , m_mainThread(mainThread)
{
}

MidiOutput::~MidiOutput()
{
    close();
}

int MidiOutput::numDevices()
{
    return static_cast<int>(m_backend.outputNames().size());
}

std::string MidiOutput::productName(int index)
{
    const auto names = m_backend.outputNames();
    return index >= 0 && index < static_cast<int>(names.size()) ? names[index] : std::string();
}

void MidiOutput::setDeviceID(int index)
{
    // An index out of range is still remembered, but its name is empty, which makes open do
    // nothing.
    m_deviceId = index;
    m_deviceName = productName(index);
}

void MidiOutput::open()
{
    if (m_port || m_deviceName.empty())
        return;
    m_port = m_backend.openOutput(m_deviceName);
    if (!m_port)
        return;
    m_shared = std::make_shared<Shared>();
    // The thread gets its own copy of the rate, so a later setBytesPerSecond takes effect at the
    // next open.
    m_thread = std::thread(&MidiOutput::run, this, m_shared, m_port.get(), m_bytesPerSecond);
}

void MidiOutput::close()
{
    if (!m_port)
        return;
    {
        std::lock_guard lock(m_shared->mutex);
        m_shared->closing = true;
    }
    m_shared->wake.notify_all();
    // The thread uses the port through a raw pointer, so it must end before the port is destroyed.
    // The join can last as long as the paced sending of everything queued.
    m_thread.join();
    m_port.reset();
    m_shared.reset();
}

void MidiOutput::sendSysEx(const Bytes& message)
{
    if (!m_port)
        throw MidiError("MIDI output is not open");
    {
        std::lock_guard lock(m_shared->mutex);
        m_shared->queue.push_back(message);
    }
    m_shared->wake.notify_all();
}

namespace {
    // How often an idle output looks whether its device is still there: a sender waiting for
    // an answer learns within this time that none can come.
    constexpr std::chrono::milliseconds kPresenceCheck { 250 };
} // namespace

void MidiOutput::run(std::shared_ptr<Shared> shared, MidiOutputPort* port, unsigned bytesPerSecond)
{
    // Calls still waiting on the main thread when close releases the shared state find the weak
    // pointer expired and skip OnMidiOutput.
    std::weak_ptr<Shared> weak = shared;
    const auto notify = [this, weak] {
        m_mainThread.post([this, weak] {
            if (weak.lock() && OnMidiOutput)
                OnMidiOutput();
        });
    };
    const auto markLost = [&] {
        // The exchange lets only the first detection notify, so an idle output does not report the
        // same loss every 250 ms.
        if (!shared->lost.exchange(true))
            notify();
    };
    for (;;) {
        Bytes message;
        {
            std::unique_lock lock(shared->mutex);
            while (!shared->closing && shared->queue.empty()) {
                if (shared->wake.wait_for(lock, kPresenceCheck) == std::cv_status::timeout
                    && !shared->lost && !port->reachesDevice()) {
                    // Posting happens without the mutex, so sendSysEx is not held up meanwhile;
                    // the loop then tests its conditions afresh.
                    lock.unlock();
                    markLost();
                    lock.lock();
                }
            }
            // Closing ends the thread only once the queue is empty.
            if (shared->queue.empty())
                return;
            message = std::move(shared->queue.front());
            shared->queue.pop_front();
        }
        const auto sentAt = std::chrono::steady_clock::now();
        try {
            port->send(message.data(), message.size());
            if (!port->reachesDevice())
                shared->lost = true;
        } catch (const MidiError&) {
            // Reported as gone out all the same, so that nobody waits for it forever.
            shared->lost = true;
        }
        // The wait counts from before the send, so time spent sending is included: 125 bytes at
        // 3125 bytes per second are due 40,000 microseconds after sentAt.
        if (bytesPerSecond > 0)
            std::this_thread::sleep_until(
                sentAt + std::chrono::microseconds(message.size() * 1000000ull / bytesPerSecond));
        notify();
    }
}

} // namespace sw
