#pragma once

#include "export/MarkerChunks.h"
#include "export/SaveWorker.h"

namespace sw {

// Save Sliced Sample: the loop region (or the whole sample) as one file, its sample data what
// Save Region writes, followed by one marker per segment, the key mapping's base note as its
// root key, a loop over the whole file and, in WAV, the tempo when one is known.
class SaveSlicedWorker : public SaveWorker {
public:
    SaveSlicedWorker(MainThread& mainThread, WaveWriter& writer, std::string chosenName,
        bool wholeSample, Completion completion);

    // The markers of the loop region's file: split stereo the first selected channel's
    // points, linked stereo and mono the active points.
    static SliceMarkers slicesOf(SampleDocument& doc, int rootNote);

protected:
    void Execute() override;

private:
    bool m_wholeSample;
};

} // namespace sw
