#pragma once

#include "cli/ArgParser.h"
#include "sampler/MidiSystems.h"

#include <cstddef>
#include <string>
#include <vector>

namespace sw::cli {

// The MIDI system of --midi-api, or else the first one that answers; throws UsageError for
// an unknown name and CommandError when none answers.
MidiApi chooseMidiApi(const ArgParser& parser);

// The index of the port with this name, or else of the one port whose name contains it;
// what ("input", "output") names the kind in the errors.
std::size_t findMidiPort(
    const std::vector<std::string>& names, const std::string& wanted, const char* what);

// Ctrl+C and SIGTERM from now on set a flag instead of ending the program, so that a command
// can stop its work and close its ports cleanly.
void catchInterrupts();
// Whether one came since the last call; clears the flag.
bool takeInterrupt();

} // namespace sw::cli
