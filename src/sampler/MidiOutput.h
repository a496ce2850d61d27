#pragma once

#include "sampler/MidiBackend.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace sw {

class MainThread;

// A MIDI output device as the program uses it: pick it by index, open, and send
// system-exclusive messages, which go out in order on a thread of the output; OnMidiOutput
// runs on the main thread when one has gone out. Selecting a device that does not exist or
// opening one that cannot be opened fails silently; sending on a closed output throws.
class MidiOutput {
public:
    using Bytes = MidiBackend::Bytes;

    // The speed of a MIDI cable: 31250 baud, ten bits a byte.
    static constexpr unsigned kCableBytesPerSecond = 3125;

    MidiOutput(MidiBackend& backend, MainThread& mainThread);
    ~MidiOutput();
    MidiOutput(const MidiOutput&) = delete;
    MidiOutput& operator=(const MidiOutput&) = delete;

    int numDevices();
    std::string productName(int index);

    void setDeviceID(int index);
    int deviceID() const { return m_deviceId; }

    // A message counts as gone out after the time the cable needs for it; the MIDI systems
    // drop what their queues cannot hold, so an open-loop sender must not outrun the cable.
    // 0 reports every message as soon as the system took it.
    void setBytesPerSecond(unsigned rate) { m_bytesPerSecond = rate; }

    void open();
    // Sends what is still queued, then closes.
    void close();
    bool isOpen() const { return m_port != nullptr; }

    // Copies the message and queues it; throws MidiError when the output is not open.
    void sendSysEx(const Bytes& message);

    // The device went away while the output was open, or refused a message: what was sent
    // since may not have arrived. OnMidiOutput runs when the output notices.
    bool lost() const { return m_shared && m_shared->lost.load(); }

    std::function<void()> OnMidiOutput;

private:
    struct Shared {
        std::mutex mutex;
        std::condition_variable wake;
        std::deque<Bytes> queue;
        bool closing = false;
        std::atomic<bool> lost { false };
    };
    void run(std::shared_ptr<Shared> shared, MidiOutputPort* port, unsigned bytesPerSecond);

    MidiBackend& m_backend;
    MainThread& m_mainThread;
    int m_deviceId = -1;
    std::string m_deviceName;
    unsigned m_bytesPerSecond = kCableBytesPerSecond;
    std::shared_ptr<Shared> m_shared;
    std::unique_ptr<MidiOutputPort> m_port;
    std::thread m_thread;
};

} // namespace sw
