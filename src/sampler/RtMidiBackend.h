#pragma once

#include "sampler/MidiBackend.h"

#include <memory>

class RtMidiIn;
class RtMidiOut;

namespace sw {

// MIDI devices of the ALSA sequencer through RtMidi. The backend keeps one client of the
// sequencer for its inputs and one for its outputs for as long as it lives, so that listing
// and opening ports does not make the system add and drop clients; one input and one output
// can be open at a time.
class RtMidiBackend final : public MidiBackend {
public:
    RtMidiBackend();
    ~RtMidiBackend() override;

    // Whether this build of RtMidi has the ALSA sequencer and the sequencer answers.
    static bool available();

    std::vector<std::string> inputNames() override;
    std::vector<std::string> outputNames() override;
    std::unique_ptr<MidiInputPort> openInput(const std::string& name, Receiver receiver) override;
    std::unique_ptr<MidiOutputPort> openOutput(const std::string& name) override;

private:
    class Input;
    class Output;

    RtMidiIn* inputClient();
    RtMidiOut* outputClient();

    std::unique_ptr<RtMidiIn> m_in;
    std::unique_ptr<RtMidiOut> m_out;
    bool m_inputOpen = false;
    bool m_outputOpen = false;
};

} // namespace sw
