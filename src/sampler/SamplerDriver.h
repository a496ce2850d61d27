#pragma once

#include "sampler/SamplerProfile.h"

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace sw {

class SampleBuffer;
class SendSequencer;
class StatusPanel;
class MidiInput;
class MidiOutput;
class SegmentReader;

// What SendSample is told about one sample, in the order of its arguments.
struct SendSampleArgs {
    std::string name; // name on the sampler (SDS carries none)
    std::uint32_t sampleNumber = 0; // slot on the sampler
    std::uint32_t start = 0; // byte offset in the source
    std::uint32_t length = 0; // bytes of one channel
    std::uint8_t channels = 1; // of the document
    std::uint32_t sampleRate = 44100; // hertz
    std::uint8_t bits = 16;
    bool linked = false; // a linked stereo document: both channels go as one sample
    bool singleSample = false; // the region as one sample, not the segments one by one
    std::uint8_t sentChannels = 1;
    std::int32_t displayNumber = 1; // 1-based number within the send
    bool chained = false; // read from the file stream; call afterSend instead of resuming
    std::function<void()> afterSend;
    std::function<void()> secondProcedure;
    bool bigEndianSource = false;
    std::uint8_t rootKey = 0;
    std::uint8_t lowKey = 0;
    std::uint8_t highKey = 0;
};

// Assigns sent samples to keys on samplers that can do it.
struct MapKeysArgs {
    std::string programName;
    std::string sampleName;
    std::function<void()> completion;
    std::uint32_t firstSample = 0;
    std::uint32_t count = 0;
    bool whiteKeys = false;
    int interval = 0;
    int baseNote = 0;
};

// Every exchange with a hardware sampler goes through a driver of this class. Every
// operation does nothing here; a driver implements those its sampler supports.
class SamplerDriver {
public:
    static constexpr std::size_t kSampleListBytes = 12300;
    // A received sample: channels, rate and byte length, all 0 when the reception failed.
    using ReceiveCompletion
        = std::function<void(std::uint8_t channels, std::uint32_t rate, std::uint32_t bytes)>;
    using Procedure = std::function<void()>;

    virtual ~SamplerDriver() = default;

    virtual void setSampleSource(SegmentReader* source);
    virtual void SetNameList(const std::vector<std::string>& names);
    virtual void abort();
    virtual void setFileStream(std::span<const std::uint8_t> stream);
    virtual void MapKeys(const MapKeysArgs& args);
    virtual void setProfile(const SamplerProfile& profile);
    virtual void setDocumentStream(SampleBuffer* stream);
    virtual void setStatusPanel(StatusPanel* panel);
    virtual void setMidiPorts(MidiInput* input, MidiOutput* output);
    virtual void setSequencer(SendSequencer* sequencer);
    virtual void clearAbort();
    virtual void sampleList(std::array<std::uint8_t, kSampleListBytes>& destination);
    virtual bool isAborted();
    virtual void runWithDevice(const Procedure& procedure);
    virtual void sendSample(const SendSampleArgs& args);
    virtual void receiveSample(std::uint32_t number, ReceiveCompletion completion);
    virtual void ListSamples(const Procedure& completion, std::vector<std::string>* list);
    virtual void GetReceivedName(std::string& name);

    // The last transfer could not open the sampler's devices (it said so and ended); false
    // here.
    virtual bool devicesFailed() { return false; }
};

} // namespace sw
