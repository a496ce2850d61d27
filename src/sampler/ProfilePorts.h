#pragma once

#include "sampler/SamplerProfile.h"

#include <string>
#include <vector>

namespace sw {

// The names of a profile's MIDI ports when it was stored; empty when not known (profiles of
// older versions, or no port selected). Port numbers change when devices come and go; the
// names let a profile find its sampler again.
struct ProfilePortNames {
    std::string input;
    std::string output;
};

// A stored profile matched against the ports present now.
struct PortChoice {
    SamplerProfile profile; // the indexes chosen
    // A port whose name is known is not present any more (its index may name another one).
    bool missing = false;
};

// Keeps a stored index that still names its port (or whose name is not known); takes the
// index of the port with the stored name when the ports were renumbered.
PortChoice choosePorts(const SamplerProfile& stored, const ProfilePortNames& names,
    const std::vector<std::string>& inputs, const std::vector<std::string>& outputs);

// The names of the ports a record selects, for storing beside it.
ProfilePortNames portNamesOf(const SamplerProfile& profile, const std::vector<std::string>& inputs,
    const std::vector<std::string>& outputs);

} // namespace sw
