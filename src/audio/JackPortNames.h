#pragma once

#include <string>

namespace sw {

// Names the output ports of the program's JACK stream after what they carry ("left" and
// "right", or "mono"): the sound library registers them as "outport 0", "outport 1" under
// the client it opens with the given name, or with the name JACK made unique from it.
// Does nothing when no JACK server answers or no such ports are found.
void nameJackOutputPorts(const std::string& clientName, unsigned channels);

} // namespace sw
