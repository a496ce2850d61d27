#pragma once

#include "export/DocumentRestore.h"
#include "export/WaveWriter.h"

#include <optional>
#include <string>
#include <vector>

namespace sw {

// Save To Sound Bank File for a Pinnacle bank: Save Segments In Loop (SaveSegmentsWorker) writes
// the segment files the bank refers to, then the bank is built from the segment length table. A
// linked stereo document is taken as split for the segment files, so that each channel gets its own
// files, and is back as it was, points and all, when the bank is written or this object goes away.
class PinnacleSave {
public:
    static constexpr const char* kStatusText = "Saving PBF file...";

    PinnacleSave(WaveWriter& writer, std::string bankName);

    // Steps before SaveSegmentsWorker: starts the save with the Keymap settings' smoothing and
    // gives the name SaveSegmentsWorker takes (the bank's name ending in ".wav").
    std::string begin();

    // The completion of SaveSegmentsWorker, on the main thread: one bank per channel pass, named
    // like the chosen one ("L.pbf" / "R.pbf" in split mode). Returns the banks written; throws when
    // one cannot be saved. The document leaves the busy state in every case.
    std::vector<std::string> finish();

private:
    void takeAsSplit();

    WaveWriter& m_writer;
    std::string m_bankName;
    std::optional<DocumentRestore> m_restore;
};

} // namespace sw
