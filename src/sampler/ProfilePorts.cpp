/*
 * Finds a profile's ports again by comparing the names stored with it to the lists of ports
 * present now. Each direction is matched separately, and the stored profile is left as it was; the
 * result is a changed copy.
 */
#include "sampler/ProfilePorts.h"

#include <algorithm>

namespace sw {

namespace {
    // The index to use for one direction; `missing` is set when the named port is gone.
    std::uint8_t choose(std::uint8_t index, const std::string& name,
        const std::vector<std::string>& ports, bool& missing)
    {
        const bool inRange = index < ports.size();
        // The stored index is tried first, so among ports of equal name the one selected before is
        // kept.
        if (name.empty() || (inRange && ports[index] == name))
            return index;
        const auto it = std::find(ports.begin(), ports.end(), name);
        const auto found = static_cast<std::size_t>(it - ports.begin());
        // A position from kNone up could not be told from "no port", so it counts as missing.
        // Otherwise, if "B" was stored at 1 and the list is now "B", "C", the result is 0.
        if (it == ports.end() || found >= SamplerProfile::kNone) {
            missing = true;
            return index;
        }
        return static_cast<std::uint8_t>(found);
    }

    std::string nameAt(std::uint8_t index, const std::vector<std::string>& ports)
    {
        return index < ports.size() ? ports[index] : std::string();
    }
} // namespace

PortChoice choosePorts(const SamplerProfile& stored, const ProfilePortNames& names,
    const std::vector<std::string>& inputs, const std::vector<std::string>& outputs)
{
    PortChoice c { stored, false };
    c.profile.midiInput = choose(stored.midiInput, names.input, inputs, c.missing);
    c.profile.midiOutput = choose(stored.midiOutput, names.output, outputs, c.missing);
    return c;
}

ProfilePortNames portNamesOf(const SamplerProfile& profile, const std::vector<std::string>& inputs,
    const std::vector<std::string>& outputs)
{
    return { nameAt(profile.midiInput, inputs), nameAt(profile.midiOutput, outputs) };
}

} // namespace sw
