#pragma once

#include "sampler/MidiBackend.h"

#include <optional>

namespace sw {

// MIDI devices through RtMidi: the ALSA sequencer or JACK MIDI.
class RtMidiBackend final : public MidiBackend {
public:
    enum class Api { Alsa, Jack };

    explicit RtMidiBackend(Api api);

    // The APIs this build of RtMidi offers, in its order of preference.
    static std::vector<Api> availableApis();
    // Whether the MIDI system answers (the ALSA sequencer device may be missing).
    static bool usable(Api api);
    // "alsa" or "jack"; nullopt for another word.
    static std::optional<Api> apiByName(const std::string& name);
    static std::string apiName(Api api);

    std::vector<std::string> inputNames() override;
    std::vector<std::string> outputNames() override;
    std::unique_ptr<MidiInputPort> openInput(const std::string& name, Receiver receiver) override;
    std::unique_ptr<MidiOutputPort> openOutput(const std::string& name) override;

private:
    class Input;
    class Output;

    Api m_api;
};

} // namespace sw
