#pragma once

#include "sampler/MidiBackend.h"

#include <mutex>

namespace sw {

// An in-process MIDI cable pair for the unit tests: the program sees one input ("Loopback
// In") and one output ("Loopback Out"); a peer in the test reads what the program sends and
// sends to the program. Both directions deliver on the sending thread.
class LoopbackMidi final : public MidiBackend {
public:
    static constexpr const char* kInputName = "Loopback In";
    static constexpr const char* kOutputName = "Loopback Out";

    std::vector<std::string> inputNames() override;
    std::vector<std::string> outputNames() override;
    std::unique_ptr<MidiInputPort> openInput(const std::string& name, Receiver receiver) override;
    std::unique_ptr<MidiOutputPort> openOutput(const std::string& name) override;

    // The peer's side: what the program's output sends goes to this receiver.
    void setPeer(Receiver peer);
    // Sends to the program's input; dropped while the input is closed.
    void sendToProgram(Bytes message);

    bool inputOpen();
    bool outputOpen();

private:
    class Input;
    class Output;

    std::recursive_mutex m_mutex;
    Receiver m_peer;
    Receiver m_program;
    bool m_inputOpen = false;
    bool m_outputOpen = false;
};

} // namespace sw
