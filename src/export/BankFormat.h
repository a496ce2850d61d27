#pragma once

#include "document/SampleDepth.h"
#include "export/FileType.h"

namespace sw {

class BankSaves;

// One format of Save To Sound Bank File and of the command line's --bank: how it is named
// and chosen, and how its save starts. BankFormats lists every one of them.
class BankFormat {
public:
    virtual ~BankFormat() = default;

    virtual FileType type() const = 0;

    // A Hydrogen song that plays the loop can go with it.
    virtual bool takesSong() const { return false; }

    // Its samples can be written at depth, a converted source's deeper resolution: those
    // that are wave files of their own at any, a SoundFont at 24 bits; the other banks hold
    // 16-bit samples only.
    virtual bool writesDepth(SampleDepth depth) const { return depth == SampleDepth::Pcm16; }

    // Starts the save of the chosen name through the front end.
    virtual void startSave(const BankSaves& saves) const = 0;
};

} // namespace sw
