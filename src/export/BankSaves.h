#pragma once

namespace sw {

class BankFileFormat;

// How a front end runs each kind of bank save: the window on its workers, with the busy
// state and message boxes; the command line to the end, with its exit messages. A bank
// format starts its save through the one it needs.
class BankSaves {
public:
    virtual ~BankSaves() = default;

    // The bank worker, writing one file per channel pass in the given format.
    virtual void saveBankFile(const BankFileFormat& format) = 0;
    // The Hydrogen worker: the kit and, when one is asked for, its song.
    virtual void saveHydrogenKit() = 0;
    // The segment files, then the Pinnacle bank that refers to them.
    virtual void savePinnacleBank() = 0;
};

} // namespace sw
