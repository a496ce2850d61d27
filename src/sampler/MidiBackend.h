#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace sw {

// Raised by a MIDI port that cannot do what was asked (sending on a port that is not open).
class MidiError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An open connection to one MIDI output device. Closed when destroyed.
class MidiOutputPort {
public:
    virtual ~MidiOutputPort() = default;
    // Hands one complete message to the device; throws MidiError when it cannot.
    virtual void send(const std::uint8_t* data, std::size_t size) = 0;
    // False once the device has gone (its port vanished): what is sent reaches nobody. A
    // system that cannot tell says true.
    virtual bool reachesDevice() { return true; }
};

// An open connection to one MIDI input device; it stops delivering when destroyed.
class MidiInputPort {
public:
    virtual ~MidiInputPort() = default;
};

// One MIDI system (ALSA sequencer, JACK, the loopback of the tests): its devices by index and
// name, and connections to them. Received messages arrive on a thread of the backend.
class MidiBackend {
public:
    using Bytes = std::vector<std::uint8_t>;
    using Receiver = std::function<void(Bytes message)>;

    virtual ~MidiBackend() = default;

    virtual std::vector<std::string> inputNames() = 0;
    virtual std::vector<std::string> outputNames() = 0;

    // Null when the device does not exist or cannot be opened.
    virtual std::unique_ptr<MidiInputPort> openInput(const std::string& name, Receiver receiver)
        = 0;
    virtual std::unique_ptr<MidiOutputPort> openOutput(const std::string& name) = 0;
};

} // namespace sw
