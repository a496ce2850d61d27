/*
 * Joins an SdsDriver to a FakeSampler in one process, so that a test can run a whole transfer
 * without MIDI hardware. The driver's messages leave through the loopback to the fake, and the
 * fake's answers come back the same way to the driver's input. A test sets the document, starts a
 * send and calls finish, which runs the main thread's queue until the driver is idle; then it
 * inspects the fake and the recorded status texts.
 */
#pragma once

#include "FakeSampler.h"
#include "document/SampleBuffer.h"
#include "document/SegmentReader.h"
#include "sampler/LoopbackMidi.h"
#include "sampler/MidiInput.h"
#include "sampler/MidiOutput.h"
#include "sampler/SdsDriver.h"
#include "sampler/StatusPanel.h"
#include "util/QueuedMainThread.h"
#include "util/RecordingPrompt.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace sw::test {

class RecordingStatus final : public StatusPanel {
public:
    void setText(const std::string& text) override { texts.push_back(text); }
    // Looks through the whole history for an exact match, so a text that was soon replaced is
    // still found.
    bool shown(const std::string& text) const
    {
        for (const std::string& t : texts)
            if (t == text)
                return true;
        return false;
    }
    std::vector<std::string> texts;
};

// The driver wired to a fake sampler over the in-process loopback.
struct SamplerRig {
    explicit SamplerRig(FakeSampler::Script script = {}, bool openLoop = false)
    {
        profile.midiInput = 0;
        profile.midiOutput = 0;
        // The profile counts channels from 1 and the script from 0, so cc 0 is stored as channel
        // 1.
        profile.midiChannel = static_cast<std::uint8_t>(script.cc + 1);
        profile.openLoop = openLoop;
        script.openLoop = openLoop;
        output.setBytesPerSecond(0);
        fake = std::make_unique<FakeSampler>(
            script, [this](const FakeSampler::Bytes& m) { midi.sendToProgram(m); });
        midi.setPeer([this](FakeSampler::Bytes m) { fake->receive(std::move(m)); });
        driver.setSampleSource(&reader);
        driver.setProfile(profile);
        driver.setStatusPanel(&status);
        driver.setDocumentStream(&document);
        driver.setMidiPorts(&input, &output);
    }
    // The peer callback uses fake, which is destroyed first as the last member, so it has to be
    // detached before the members go.
    ~SamplerRig() { midi.setPeer(nullptr); }

    void setDocument(const std::vector<std::int16_t>& samples)
    {
        document.resize(static_cast<std::uint32_t>(2 * samples.size()));
        std::memcpy(document.data(), samples.data(), 2 * samples.size());
    }
    std::vector<std::int16_t> documentWords() const
    {
        // Two bytes make a word; an odd last byte would be left out.
        std::vector<std::int16_t> w(document.length() / 2);
        std::memcpy(w.data(), document.data(), 2 * w.size());
        return w;
    }
    // Runs the main thread until the transfer's end handler has run.
    bool finish()
    {
        return main.runUntil([this] { return !driver.busy(); });
    }

    // Members are destroyed in reverse order, so driver goes before the ports, panel and document
    // it was given, and main outlasts all its users.
    QueuedMainThread main;
    RecordingPrompt prompt;
    LoopbackMidi midi;
    MidiInput input { midi, main };
    MidiOutput output { midi, main };
    RecordingStatus status;
    SampleBuffer document;
    SegmentReader reader;
    SamplerProfile profile;
    SdsDriver driver { main, prompt };
    std::unique_ptr<FakeSampler> fake;
};

} // namespace sw::test
