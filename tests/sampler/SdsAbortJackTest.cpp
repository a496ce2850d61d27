// Abort dump ends the driver and the send sequence at once, whatever the driver waited for,
// over JACK MIDI to a fake sampler (the test script starts a dummy JACK server; without one
// these tests skip).
#include "JackPeer.h"
#include "document/SampleDocument.h"
#include "document/SegmentReader.h"
#include "sampler/JackMidiBackend.h"
#include "sampler/MidiInput.h"
#include "sampler/MidiOutput.h"
#include "sampler/SdsDriver.h"
#include "sampler/SegmentSendSequence.h"
#include "util/QueuedMainThread.h"
#include "util/RecordingPrompt.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <unistd.h>

namespace sw {
namespace {

    using namespace std::chrono_literals;
    using test::FakeSampler;

    // Mono, 32 kHz, four segments of 200 words: five packets each.
    std::unique_ptr<SampleDocument> loop()
    {
        // Positions are in bytes: 1600 bytes are 800 words, and points at 400, 800 and 1200 cut
        // them into four pieces of 400 bytes. At 40 words to a packet, 200 words make five
        // packets.
        auto doc = std::make_unique<SampleDocument>();
        doc->format = WaveFormat::pcm16(1, 32000);
        doc->buffer.resize(1600);
        doc->fileName = "/loops/loop.wav";
        doc->documentPresent = true;
        for (const std::uint32_t p : { 400u, 800u, 1200u })
            doc->points.append(SlicePoint { p, 0, 1, 1, 1, 0 });
        doc->points.setBoundaries(1600);
        doc->notify(DocumentChange::Points);
        doc->leftLocator = 0;
        doc->rightLocator = 1600;
        return doc;
    }

    int indexOf(const std::vector<std::string>& names, const std::string& name)
    {
        const auto it = std::find(names.begin(), names.end(), name);
        return it == names.end() ? -1 : static_cast<int>(it - names.begin());
    }

    // One kind of wait to interrupt: how the sampler behaves, and a test for the moment when the
    // driver is in that wait.
    struct AbortCase {
        const char* name;
        FakeSampler::Script script;
        // Holds once the driver is in the wait the abort must cut short.
        bool (*waiting)(FakeSampler& sampler);
        // GoogleTest finds this function by argument lookup and prints the case by its name;
        // otherwise it would dump the bytes of the struct.
        friend void PrintTo(const AbortCase& c, std::ostream* os) { *os << c.name; }
    };

    class SdsAbortJack : public ::testing::TestWithParam<AbortCase> {
    protected:
        void SetUp() override
        {
            // A skip in SetUp also keeps the test body from running, so the body can rely on a
            // server.
            if (!JackMidiBackend::serverRunning())
                GTEST_SKIP() << "no JACK server";
        }
    };

    TEST_P(SdsAbortJack, TheSequenceEndsWithinAPacketTimeOfTheAbort)
    {
        const AbortCase& c = GetParam();
        // The process id keeps the client names of test runs in parallel apart.
        auto peer = test::JackPeer::create("sds-abort-" + std::to_string(::getpid()), c.script);
        ASSERT_TRUE(peer);
        JackMidiBackend backend;
        QueuedMainThread main;
        RecordingPrompt prompt;
        MidiInput input { backend, main };
        MidiOutput output { backend, main };
        SegmentReader reader;
        const auto doc = loop();
        SamplerProfile profile;
        // The directions cross: the program's input reads the port the peer writes to, and its
        // output goes to the port the peer reads.
        profile.midiInput = indexOf(backend.inputNames(), peer->outputPort());
        profile.midiOutput = indexOf(backend.outputNames(), peer->inputPort());
        ASSERT_GE(profile.midiInput, 0);
        ASSERT_GE(profile.midiOutput, 0);
        profile.midiChannel = 1;
        SdsDriver driver { main, prompt };
        driver.SetSampleSource(&reader);
        driver.SetProfile(profile);
        driver.SetDocumentStream(&doc->buffer);
        driver.SetMidiPorts(&input, &output);

        // The sequence is given this flag from outside, so it has to outlive the sequence; the
        // test sets it while the sequence is running.
        std::atomic<bool> abort { false };
        bool finished = false;
        auto sequence = std::make_unique<SegmentSendSequence>(
            main, *doc, driver, SegmentSendSequence::Options {}, abort, [&] { finished = true; });
        // This has to come before the launch, which moves the pointer away and would leave get()
        // returning null.
        driver.SetSequencer(sequence.get());
        Worker::launch(std::move(sequence));

        ASSERT_TRUE(main.runUntil([&] { return c.waiting(peer->sampler()); }, 20s));
        // Counted before the abort, so that a dump started afterwards shows up as a difference.
        const std::size_t dumpsBefore = peer->sampler().dumps().size();
        const auto abortedAt = std::chrono::steady_clock::now();
        // Two things have to stop: the flag keeps the sequence from going on to the next segment,
        // and Abort ends the send or wait in the driver. The flag is set first, so that a sequence
        // woken by the driver already finds it.
        abort = true;
        driver.Abort();
        ASSERT_TRUE(main.runUntil([&] { return finished; }, 10s));
        const auto took = std::chrono::steady_clock::now() - abortedAt;
        // The scripted WAIT lasts 1500 ms, so a sequence that sat it out would miss this limit by
        // far.
        EXPECT_LT(took, 200ms);
        EXPECT_FALSE(driver.busy());
        std::cout << "[ figures  ] abort to end of sequence: "
                  << std::chrono::duration<double, std::milli>(took).count() << " ms\n";

        // Nothing more goes out after the end.
        std::this_thread::sleep_for(100ms);
        // The condition never holds, so this runs the main thread for the full 10 ms and lets
        // anything queued during the sleep take effect before the dumps are counted again.
        main.runUntil([] { return false; }, 10ms);
        EXPECT_EQ(peer->sampler().dumps().size(), dumpsBefore);
    }

    FakeSampler::Script waitsLong()
    {
        // Packet 2 is answered with WAIT, and its ACK follows only after 1500 ms, which leaves
        // ample time to abort in between.
        FakeSampler::Script s;
        s.waitBefore = { 2 };
        s.waitPause = 1500ms;
        return s;
    }

    INSTANTIATE_TEST_SUITE_P(Waits, SdsAbortJack,
        ::testing::Values(AbortCase { "AckAfterWait", waitsLong(),
                              [](FakeSampler& s) {
                                  // Packets count from 0, so three arrivals mean that packet 2,
                                  // the one answered with WAIT, is there.
                                  const auto dumps = s.dumps();
                                  return !dumps.empty() && dumps[0].packetNumbers.size() >= 3;
                              } },
            AbortCase { "PauseBetweenSamples", {},
                [](FakeSampler& s) {
                    // A dump is complete once its 200 words are in, which is after the fifth
                    // packet; the next segment has not begun a dump of its own by then.
                    const auto dumps = s.dumps();
                    if (dumps.empty() || !dumps[0].complete())
                        return false;
                    // The last ACK has reached the program and ended its send.
                    std::this_thread::sleep_for(100ms);
                    return true;
                } }),
        [](const ::testing::TestParamInfo<AbortCase>& info) { return info.param.name; });

} // namespace
} // namespace sw
