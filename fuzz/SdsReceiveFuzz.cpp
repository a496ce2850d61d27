// A reception fed with arbitrary MIDI input: the bytes are cut into messages at every F7,
// as a MIDI system delivers them. Nothing may be written past the length of the header the
// driver accepted (headers it refused announce nothing).
#include "document/SampleBuffer.h"
#include "sampler/LoopbackMidi.h"
#include "sampler/MidiInput.h"
#include "sampler/MidiOutput.h"
#include "sampler/SdsDriver.h"
#include "sampler/SdsMessage.h"
#include "sampler/StatusPanel.h"
#include "util/QueuedMainThread.h"
#include "util/RecordingPrompt.h"

#include <cstddef>
#include <cstdint>

namespace {
class NoStatus final : public sw::StatusPanel {
public:
    void setText(const std::string&) override { }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The SDS readers on their own.
    sw::SdsMessage::HeaderFields header;
    sw::SdsMessage::readHeader(data, size, header);
    std::int16_t words[40];
    sw::SdsMessage::decodePacket(data, size, size % 41, words);
    sw::SdsMessage::classify(data, size, size > 0 ? data[0] & 0x0F : 0);

    // And the driver taking them in, closed or open loop by the first byte.
    sw::QueuedMainThread main;
    sw::RecordingPrompt prompt;
    sw::LoopbackMidi midi;
    sw::MidiInput input(midi, main);
    sw::MidiOutput output(midi, main);
    output.setBytesPerSecond(0);
    NoStatus status;
    sw::SampleBuffer document;
    sw::SdsDriver driver(main, prompt);
    sw::SamplerProfile profile;
    profile.midiInput = 0;
    profile.midiOutput = 0;
    profile.openLoop = size > 0 && (data[0] & 0x80) ? 1 : 0;
    driver.setProfile(profile);
    driver.setStatusPanel(&status);
    driver.setDocumentStream(&document);
    driver.setMidiPorts(&input, &output);

    bool done = false;
    driver.receiveSample(sw::SdsDriver::kNoRequest,
        [&](std::uint8_t, std::uint32_t, std::uint32_t) { done = true; });
    std::size_t begin = 0;
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] != 0xF7 && i + 1 < size)
            continue;
        const sw::SdsMessage::Bytes message(data + begin, data + i + 1);
        begin = i + 1;
        midi.sendToProgram(message);
        main.drain();
        if (document.length() > 2 * std::uint64_t(driver.acceptedWords()))
            __builtin_trap();
    }
    driver.abort();
    main.runUntil([&] { return done; });
    return 0;
}
