#pragma once

#include "sampler/MidiBackend.h"

#include <memory>

namespace sw {

// The ports of every MIDI system that answers, in one list: the ALSA sequencer's first, then
// JACK's, each name led by its system ("ALSA: ", "JACK: ") so that a port is opened through
// the system that listed it. The systems are looked for at the first listing, not before; a
// JACK server started later is found at a later listing.
class CombinedMidiBackend final : public MidiBackend {
public:
    static constexpr const char* kAlsaPrefix = "ALSA: ";
    static constexpr const char* kJackPrefix = "JACK: ";

    CombinedMidiBackend();
    ~CombinedMidiBackend() override;

    std::vector<std::string> inputNames() override;
    std::vector<std::string> outputNames() override;
    std::unique_ptr<MidiInputPort> openInput(const std::string& name, Receiver receiver) override;
    std::unique_ptr<MidiOutputPort> openOutput(const std::string& name) override;

private:
    MidiBackend* alsa();
    MidiBackend* jack();
    // The system a listed name belongs to, and the name as that system knows it.
    MidiBackend* systemOf(const std::string& name, std::string& ownName);

    bool m_alsaProbed = false;
    std::unique_ptr<MidiBackend> m_alsa;
    std::unique_ptr<MidiBackend> m_jack;
};

} // namespace sw
