#pragma once

#include "export/BankFileFormat.h"
#include "export/DlsWriter.h"
#include "export/GigaNotifier.h"

namespace sw {

// The DLS level 1 and GigaSampler formats of the bank worker. A linked stereo segment
// becomes one two-channel GigaSampler wave; DLS takes mono samples only. After a
// GigaSampler file is complete, a running GigaSampler is told of it.
class DlsBank final : public BankFileFormat {
public:
    using Variant = DlsWriter::Variant;

    static constexpr const char* kErrorMessage
        = "Error writing file - may already be in use, or insufficient disk space?";
    static constexpr const char* kStereoRefusal
        = "DLS does not support stereo samples at this time!\r\n\r\nConver sample to mono or "
          "select individual channels.";
    static constexpr const char* kLibraryMissing = "Dll not found - please reinstall Slicewright!";
    static constexpr const char* kEntryMissing = "Error - please reinstall Slicewright!";
    static constexpr const char* kDlsStatus = "Saving DLS file...";
    static constexpr const char* kGigaStatus = "Saving GIG file...";

    // The notifier is needed for GigaSampler only and must outlive the format.
    explicit DlsBank(Variant variant, GigaNotifier* notifier = nullptr)
        : m_variant(variant)
        , m_notifier(notifier)
    {
    }

    Variant variant() const { return m_variant; }
    FileType type() const override;
    const char* statusText() const override
    {
        return m_variant == Variant::Dls ? kDlsStatus : kGigaStatus;
    }

    BankSample::StereoLayout stereoLayout() const override
    {
        return BankSample::StereoLayout::Interleaved;
    }
    const char* refusal(const SampleDocument& doc) const override;
    std::string passFileName(const std::string& chosenName, char letter) const override;
    void write(SafeFileWriter& out, const BankPass& pass) const override;
    void fileWritten(const std::string& path, UserPrompt& prompt) const override;
    const char* errorMessage() const override { return kErrorMessage; }

private:
    Variant m_variant;
    GigaNotifier* m_notifier;
};

} // namespace sw
