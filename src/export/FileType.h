#pragma once

namespace sw {

// One kind of file the program writes, as every place that offers it names it.
struct FileType {
    // What the manual and the man page call it ("SoundFont 2").
    const char* name;
    // Lower case, with its dot (".sf2"): the ending that chooses it.
    const char* extension;
    // Its line in a save dialog's list of file types.
    const char* dialogFilter;
};

} // namespace sw
