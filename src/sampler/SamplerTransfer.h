#pragma once

#include "sampler/SamplerDriver.h"
#include "sampler/SamplerProfile.h"
#include "sampler/SegmentSendSequence.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace sw {

class MainThread;
struct SampleDocument;

// The rules of the sampler transfer dialog that need no window: which transfers may start,
// and what a finished send or reception does.
class SamplerTransfer {
public:
    static constexpr const char* kNoPresets
        = "No presets found - use the preset manager to add a preset.";
    static constexpr const char* kNoDriver = "Cannot initialise SCSI interface!";
    static constexpr const char* kDeviceOutOfRange
        = "Device ID out of range:\r\nCheck settings - MIDI or SCSI device may have been removed";
    static constexpr const char* kAborted = "Transfer aborted!";
    static constexpr const char* kComplete = "Transfer complete!";
    static constexpr const char* kMappingQuestion
        = "Samples exceed available notes - mapping is not possible.\r\n\r\nProceed without "
          "mapping?";

    // Gives the driver of a chosen profile what it works with, in the order drivers expect.
    static void bindDriver(SamplerDriver& driver, const SamplerProfile& profile, StatusPanel* panel,
        SampleBuffer* stream, MidiInput* input, MidiOutput* output);

    // The send sequence for the region or the segments. `started` runs first once the
    // driver has the device (the window asks its last question and locks its controls
    // there); false from it starts nothing. `finished` runs on the main thread when the
    // sequence has ended.
    static void startSend(MainThread& mainThread, SampleDocument& document, SamplerDriver& driver,
        const SegmentSendSequence::Options& options, std::atomic<bool>& abortFlag,
        const std::function<bool()>& started, std::function<void()> finished);

    // Request (a dump request for position + offset first) or Wait For Send (the sampler
    // starts the dump). `started` runs just before the driver begins.
    static void startReceive(SamplerDriver& driver, std::int32_t position, std::int32_t offset,
        bool waitForSend, const std::function<void()>& started,
        SamplerDriver::ReceiveCompletion completion);

    // The message that refuses a send, request or wait, if any.
    static std::optional<std::string> check(
        const std::string& selectedItem, const SamplerProfile& profile);

    // The message a chosen profile gives when its devices are not present (at most one).
    static std::optional<std::string> deviceCheck(
        const SamplerProfile& profile, int inputCount, int outputCount, int hostAdaptorCount);

    // The nearest multiple of 100, halves to the even hundred ("Round sample rate"); the
    // standard rates 5512, 11025 and 22050 stay as they are.
    static std::uint32_t roundSampleRate(std::uint32_t rate);

    // A reception ended. With data, the document takes it over as the whole sample (its
    // points fitted to it) and true is returned (the dialog then closes); a failed reception
    // (all 0) changes nothing.
    static bool receiveFinished(SampleDocument& document, std::uint8_t channels, std::uint32_t rate,
        std::uint32_t bytes, bool roundRate);

    struct SendOutcome {
        bool aborted = false;
        bool saveTemplate = false;
        std::string message;
    };
    // A send sequence ended.
    static SendOutcome sendFinished(
        bool segmentMode, bool saveTemplateTicked, bool transferAborted, bool driverAborted);
};

} // namespace sw
