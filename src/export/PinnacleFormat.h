#pragma once

#include "export/BankFormat.h"
#include "export/BankSaves.h"

namespace sw {

// The Pinnacle bank of the bank formats: segment files first, then the bank (PinnacleSave).
class PinnacleFormat final : public BankFormat {
public:
    FileType type() const override
    {
        return { "Pinnacle bank", ".pbf", "Pinnacle Bank files (*.pbf)" };
    }
    void startSave(const BankSaves& saves) const override { saves.savePinnacleBank(); }
};

} // namespace sw
