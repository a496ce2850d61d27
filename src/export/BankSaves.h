#pragma once

#include <functional>
#include <utility>

namespace sw {

class BankFileFormat;

// How a front end runs each kind of bank save: the window on its workers, with the busy
// state and message boxes; the command line to the end, with its exit messages. A bank
// format starts its save through the one it needs; a new kind is a new argument here, so
// that no front end can leave it out.
class BankSaves {
public:
    using FileSave = std::function<void(const BankFileFormat&)>;
    using Save = std::function<void()>;

    // bankFile: the bank worker, one file per channel pass in the given format.
    // hydrogenKit: the Hydrogen worker, the kit and, when one is asked for, its song.
    // pinnacleBank: the segment files, then the Pinnacle bank that refers to them.
    BankSaves(FileSave bankFile, Save hydrogenKit, Save pinnacleBank)
        : m_bankFile(std::move(bankFile))
        , m_hydrogenKit(std::move(hydrogenKit))
        , m_pinnacleBank(std::move(pinnacleBank))
    {
    }

    void saveBankFile(const BankFileFormat& format) const { m_bankFile(format); }
    void saveHydrogenKit() const { m_hydrogenKit(); }
    void savePinnacleBank() const { m_pinnacleBank(); }

private:
    FileSave m_bankFile;
    Save m_hydrogenKit;
    Save m_pinnacleBank;
};

} // namespace sw
