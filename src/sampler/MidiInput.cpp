/*
 * Carries messages from the backend's delivering thread to the main thread. The receiver given to
 * the port appends each message to a mutex-guarded queue and posts one OnMidiInput call, whose
 * handler fetches it with getMidiEvent. Messages count only between start and close, and start
 * needs a successful open before it.
 */
#include "sampler/MidiInput.h"

#include "util/MainThread.h"

namespace sw {

MidiInput::MidiInput(MidiBackend& backend, MainThread& mainThread)
    : m_backend(backend)
    , m_mainThread(mainThread)
{
}

MidiInput::~MidiInput()
{
    close();
}

int MidiInput::numDevices()
{
    return static_cast<int>(m_backend.inputNames().size());
}

std::string MidiInput::productName(int index)
{
    const auto names = m_backend.inputNames();
    return index >= 0 && index < static_cast<int>(names.size()) ? names[index] : std::string();
}

void MidiInput::setDeviceId(int index)
{
    m_deviceId = index;
    m_deviceName = productName(index);
}

void MidiInput::open()
{
    if (m_port || m_deviceName.empty())
        return;
    auto queue = std::make_shared<Queue>();
    // The receiver and posted calls hold the queue weakly, so close alone ends its life and late
    // callbacks find nothing.
    std::weak_ptr<Queue> weak = queue;
    MainThread& mainThread = m_mainThread;
    auto receiver = [this, weak, &mainThread](Bytes message) {
        const auto q = weak.lock();
        if (!q)
            return;
        {
            std::lock_guard lock(q->mutex);
            // Messages arriving between open and start are dropped, not saved up.
            if (!q->started)
                return;
            q->events.push_back(std::move(message));
        }
        // The queue of a closed input is gone by then, and its events with it.
        mainThread.post([this, weak] {
            if (weak.lock() && OnMidiInput)
                OnMidiInput();
        });
    };
    m_queue = queue;
    m_port = m_backend.openInput(m_deviceName, receiver);
    if (!m_port)
        m_queue.reset();
}

void MidiInput::start()
{
    if (!m_queue)
        return;
    std::lock_guard lock(m_queue->mutex);
    m_queue->started = true;
}

void MidiInput::close()
{
    // The port goes first, so delivery stops before the queue is released.
    m_port.reset();
    m_queue.reset();
}

std::size_t MidiInput::messageCount()
{
    if (!m_queue)
        return 0;
    std::lock_guard lock(m_queue->mutex);
    return m_queue->events.size();
}

MidiInput::Bytes MidiInput::getMidiEvent()
{
    if (!m_queue)
        return {};
    Bytes event;
    {
        std::lock_guard lock(m_queue->mutex);
        if (m_queue->events.empty())
            return {};
        event = std::move(m_queue->events.front());
        m_queue->events.pop_front();
    }
    // A short message such as 90 3C 40 is removed yet returned as empty, so an empty result does
    // not prove the queue is drained; messageCount does.
    if (event.empty() || event[0] != 0xF0)
        return {};
    return event;
}

} // namespace sw
