#pragma once

#include "export/BankFileFormat.h"

namespace sw {

// The SoundFont 2 format of the bank worker: a linked stereo segment becomes a left and a
// right sample, panned apart and linked to each other. At the writer's 24-bit depth the
// samples carry their lower bytes too.
class SoundFontBank final : public BankFileFormat {
public:
    static constexpr const char* kStatusText = "Saving SoundFont...";
    static constexpr const char* kErrorMessage
        = "Error saving SoundFont file;\r\nMay be insufficent disk space or file may be open";
    static constexpr std::int16_t kStereoPan = 500;

    FileType type() const override
    {
        return { "SoundFont 2", ".sf2", "Sound Font 2.0 files (*.sf2)" };
    }
    bool writesDepth(SampleDepth depth) const override { return depth != SampleDepth::Float32; }
    const char* statusText() const override { return kStatusText; }
    BankSample::StereoLayout stereoLayout() const override
    {
        return BankSample::StereoLayout::ChannelPairs;
    }
    std::string passFileName(const std::string& chosenName, char letter) const override;
    void write(SafeFileWriter& out, const BankPass& pass) const override;
    void plan(OutputPlan& plan, const std::string& path, const BankPass& pass) const override;
    const char* errorMessage() const override { return kErrorMessage; }
};

} // namespace sw
