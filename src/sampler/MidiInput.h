#pragma once

#include "sampler/MidiBackend.h"

#include <deque>
#include <functional>
#include <memory>
#include <mutex>

namespace sw {

class MainThread;

// A MIDI input device as the program uses it: pick it by index, open, start, and read the
// queued events when OnMidiInput runs on the main thread. Selecting a device that does not
// exist or opening one that cannot be opened fails silently: the input stays closed.
class MidiInput {
public:
    using Bytes = MidiBackend::Bytes;

    MidiInput(MidiBackend& backend, MainThread& mainThread);
    ~MidiInput();
    MidiInput(const MidiInput&) = delete;
    MidiInput& operator=(const MidiInput&) = delete;

    int numDevices();
    std::string productName(int index);

    // Remembers the device by the name it has now, so that ports appearing later do not
    // change which device is opened.
    void setDeviceId(int index);
    int deviceID() const { return m_deviceId; }

    void open();
    void start();
    void close();
    bool isOpen() const { return m_port != nullptr; }

    // Runs on the main thread once for every event that arrived.
    std::function<void()> OnMidiInput;

    std::size_t messageCount();
    // Removes the next event; its system-exclusive bytes, empty for a short message or when
    // nothing is queued.
    Bytes getMidiEvent();

private:
    struct Queue {
        std::mutex mutex;
        std::deque<Bytes> events;
        bool started = false;
    };

    MidiBackend& m_backend;
    MainThread& m_mainThread;
    int m_deviceId = -1;
    std::string m_deviceName;
    std::shared_ptr<Queue> m_queue;
    std::unique_ptr<MidiInputPort> m_port;
};

} // namespace sw
