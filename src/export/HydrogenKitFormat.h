#pragma once

#include "export/BankFormat.h"
#include "export/BankSaves.h"

namespace sw {

// The Hydrogen drumkit of the bank formats, saved by its own worker with the song that
// plays the loop.
class HydrogenKitFormat final : public BankFormat {
public:
    FileType type() const override
    {
        return { "Hydrogen drumkit", ".h2drumkit", "Hydrogen drumkit (*.h2drumkit)" };
    }
    bool takesSong() const override { return true; }
    bool writesDepth(SampleDepth) const override { return true; }
    void startSave(const BankSaves& saves) const override { saves.saveHydrogenKit(); }
};

} // namespace sw
