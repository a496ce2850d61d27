#pragma once

#include "export/BankFileFormat.h"

namespace sw {

// The SFZ format of the bank worker: a text instrument and, beside it, a folder named after
// it that holds one WAV file per segment. Every segment is a one-shot region on its keys that
// chokes itself when retriggered. A linked stereo segment is one stereo file; the channels
// of a split-mode document go to one instrument each, their regions panned to their side.
class SfzBank final : public BankFileFormat {
public:
    static constexpr const char* kStatusText = "Saving SFZ instrument...";
    static constexpr const char* kErrorMessage
        = "Error saving SFZ instrument;\r\nMay be insufficent disk space or file may be open";
    // Fast enough for a choked hit not to smear into the next one, slow enough not to click.
    static constexpr const char* kRelease = "0.005";

    FileType type() const override { return { "SFZ", ".sfz", "SFZ instrument (*.sfz)" }; }
    bool writesDepth(SampleDepth) const override { return true; }
    const char* statusText() const override { return kStatusText; }
    BankSample::StereoLayout stereoLayout() const override
    {
        return BankSample::StereoLayout::Interleaved;
    }
    std::string passFileName(const std::string& chosenName, char letter) const override;
    void write(SafeFileWriter& out, const BankPass& pass) const override;
    void plan(OutputPlan& plan, const std::string& path, const BankPass& pass) const override;
    void save(const std::string& path, const BankPass& pass) const override;
    const char* errorMessage() const override { return kErrorMessage; }

    // The folder of the segment files of an instrument, and the name of sample i in it.
    static std::string sampleFolder(const std::string& path);
    static std::string sampleName(const std::string& path, std::size_t i, std::size_t count);

    // Throws FileError for an instrument whose sample folder the text cannot name (SFZ has no
    // escapes, so a line break would split default_path= and every sample=).
    static void checkName(const std::string& path);

    // The instrument text for the samples of a pass, saved under path.
    static std::string instrumentText(const std::string& path, const BankPass& pass);
};

} // namespace sw
