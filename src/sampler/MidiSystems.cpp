/*
 * Ties each MidiApi value to its word, its check and its backend. The functions that take a value
 * treat whatever is not Jack as ALSA, so a further value needs a branch in each.
 */
#include "sampler/MidiSystems.h"

#include "sampler/JackMidiBackend.h"
#include "sampler/RtMidiBackend.h"

namespace sw {

std::vector<MidiApi> availableMidiApis()
{
    return { MidiApi::Alsa, MidiApi::Jack };
}

bool midiApiUsable(MidiApi api)
{
    return api == MidiApi::Jack ? JackMidiBackend::serverRunning() : RtMidiBackend::available();
}

std::optional<MidiApi> midiApiByName(const std::string& name)
{
    // The match is exact: "ALSA" gives nullopt.
    if (name == "alsa")
        return MidiApi::Alsa;
    if (name == "jack")
        return MidiApi::Jack;
    return std::nullopt;
}

std::string midiApiName(MidiApi api)
{
    return api == MidiApi::Jack ? "jack" : "alsa";
}

std::unique_ptr<MidiBackend> openMidiSystem(MidiApi api)
{
    if (api == MidiApi::Jack)
        return std::make_unique<JackMidiBackend>();
    return std::make_unique<RtMidiBackend>();
}

} // namespace sw
