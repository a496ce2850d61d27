#pragma once

#include "sampler/MidiBackend.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace sw {

// The MIDI systems a sampler may be reached through.
enum class MidiApi { Alsa, Jack };

// The ones this build has, in order of preference.
std::vector<MidiApi> availableMidiApis();
// Whether the system answers (the ALSA sequencer device may be missing, the JACK server
// not running).
bool midiApiUsable(MidiApi api);
// "alsa" or "jack"; nullopt for another word.
std::optional<MidiApi> midiApiByName(const std::string& name);
std::string midiApiName(MidiApi api);
// The ALSA sequencer through RtMidi, JACK MIDI through clients of our own.
std::unique_ptr<MidiBackend> openMidiSystem(MidiApi api);

} // namespace sw
