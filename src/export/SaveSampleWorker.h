#pragma once

#include "export/SaveWorker.h"

namespace sw {

// Save: the whole sample to the document's own file, a stereo document in linked mode for
// the duration (the completion restores the mode).
class SaveSampleWorker : public SaveWorker {
public:
    SaveSampleWorker(MainThread& mainThread, WaveWriter& writer, Completion completion);

    // The writing itself, shared with Save As.
    static void saveWhole(WaveWriter& writer, const std::string& path);

protected:
    void execute() override;
};

} // namespace sw
