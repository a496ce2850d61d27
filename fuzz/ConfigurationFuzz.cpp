// Configuration values of any content: one value per input line, in the order of the table.
// Reading never throws, and what is written back reads again as the same configuration.
#include "app/Configuration.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {
const char* const kNames[] = { "OpenDir", "BGColour", "LineColour", "WaveColour", "DivColour",
    "DisabledColour", "BarColour", "SegColour", "RegBarColour", "RegSegColour", "File1", "CPLoc",
    "Height", "Width", "Left", "Top", "MWS", "MidiChannel", "Gapp", "WaveID", "Seconds", "Buffers",
    "Max", "ShowIcon", "prompt", "EnableUndo" };
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    sw::MemoryConfigStore store;
    std::size_t name = 0;
    std::string value;
    for (std::size_t i = 0; i <= size && name < std::size(kNames); ++i) {
        if (i == size || data[i] == '\n') {
            store.writeString(sw::kConfigGroup, kNames[name++], value);
            value.clear();
        } else {
            value += char(data[i]);
        }
    }
    sw::Configuration first;
    first.read(store, true);
    if (!first.write(store))
        __builtin_trap();
    sw::Configuration second;
    second.read(store, true);
    if (!(second.colours == first.colours) || second.width != first.width
        || second.recentFiles != first.recentFiles || second.maximised != first.maximised)
        __builtin_trap();
    return 0;
}
