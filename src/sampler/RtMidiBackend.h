#pragma once

#include "sampler/MidiBackend.h"

#include <memory>
#include <optional>

class RtMidiIn;
class RtMidiOut;

namespace sw {

// MIDI devices through RtMidi: the ALSA sequencer or JACK MIDI. The backend keeps one client
// of the MIDI system for its inputs and one for its outputs for as long as it lives, so that
// listing and opening ports does not make the system add and drop clients; one input and one
// output can be open at a time.
class RtMidiBackend final : public MidiBackend {
public:
    enum class Api { Alsa, Jack };

    explicit RtMidiBackend(Api api);
    ~RtMidiBackend() override;

    // The APIs this build of RtMidi offers, in its order of preference.
    static std::vector<Api> availableApis();
    // Whether the MIDI system answers (the ALSA sequencer device may be missing).
    static bool usable(Api api);
    // "alsa" or "jack"; nullopt for another word.
    static std::optional<Api> apiByName(const std::string& name);
    static std::string apiName(Api api);
    Api api() const { return m_api; }

    std::vector<std::string> inputNames() override;
    std::vector<std::string> outputNames() override;
    std::unique_ptr<MidiInputPort> openInput(const std::string& name, Receiver receiver) override;
    std::unique_ptr<MidiOutputPort> openOutput(const std::string& name) override;

private:
    class Input;
    class Output;

    RtMidiIn* inputClient();
    RtMidiOut* outputClient();

    Api m_api;
    std::unique_ptr<RtMidiIn> m_in;
    std::unique_ptr<RtMidiOut> m_out;
    bool m_inputOpen = false;
    bool m_outputOpen = false;
};

} // namespace sw
