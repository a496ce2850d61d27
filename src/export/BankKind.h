#pragma once

#include <string>

namespace sw {

// The sound-bank formats of Save To Sound Bank File.
enum class BankKind { SoundFont2, Dls, GigaSampler, Pinnacle, Sfz, HydrogenKit };

// By the lower-cased extension of the chosen name: ".pbf", ".dls", ".gig", ".sfz",
// ".h2drumkit"; a SoundFont for ".sf2" and anything else.
BankKind bankKindOf(const std::string& path);

} // namespace sw
