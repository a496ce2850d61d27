// The transport's logic: which button is down, which channel is heard, the cursor timer and
// column, and the hand-over to the engine.
#include "FakeWaveOut.h"

#include "audio/Transport.h"
#include "audio/TransportView.h"
#include "audio/WaveOutput.h"
#include "document/SampleBuffer.h"
#include "document/SampleDocument.h"
#include "util/RecordingPrompt.h"

#include <gtest/gtest.h>

#include <functional>

namespace sw::test {
namespace {

    // Stands in for the window: drawing calls become text in log, in the order they arrive, so a
    // test can check the last thing done to the cursor. The width of 1000 pixels keeps the column
    // arithmetic easy to follow.
    struct RecordingView final : TransportView {
        int width = 1000;
        std::vector<std::string> log;
        bool previewShowsStop = false;

        int paintBoxWidth() const override { return width; }
        void restoreCursorColumn(std::uint32_t x, Rows r) override
        {
            log.push_back("restore " + std::to_string(x) + (r == Rows::Full ? " full" : " inner"));
        }
        void saveCursorColumn(std::uint32_t x) override
        {
            log.push_back("save " + std::to_string(x));
        }
        void eraseCursor(std::uint32_t x, Rows r) override
        {
            log.push_back("erase " + std::to_string(x) + (r == Rows::Full ? " full" : " inner"));
        }
        void drawCursor(std::uint32_t x) override { log.push_back("draw " + std::to_string(x)); }
        // The entry is logged before the hook runs, so whatever the hook makes the transport draw
        // comes after "events" in the log. The hook lets a test change the transport in the middle
        // of a timer tick.
        void processPendingEvents() override
        {
            log.push_back("events");
            if (onEvents)
                onEvents();
        }
        std::function<void()> onEvents;
        // Answers true once for each preview: the flag is cleared as it is read, so the next
        // finished buffer counts as the end of the transport's own play.
        bool endPreview() override
        {
            const bool was = previewShowsStop;
            previewShowsStop = false;
            return was;
        }
        void transportChanged() override { }
    };

    // The members are built in this order and destroyed in reverse. The engine refers to device
    // and prompt, and the transport to doc, engine and view, so those must stay declared above
    // their users.
    class TransportTest : public ::testing::Test {
    protected:
        FakeWaveOut device;
        RecordingPrompt prompt;
        SampleDocument doc;
        WaveOutput engine { device, prompt };
        RecordingView view;
        Transport transport { doc, engine, view };

        // Fills the document with frames of 16-bit samples, shows the whole of it and puts the
        // locators at its ends. The default 44100 frames are 176400 bytes in stereo and 88200 in
        // mono. A test that needs another view or other locators must set them after this call.
        void load(std::uint16_t channels, std::uint32_t frames = 44100)
        {
            doc.format = WaveFormat::pcm16(channels, 44100);
            doc.buffer.resize(frames * channels * 2u);
            // Neighbouring blocks of 256 bytes differ by the i / 256 term: byte 0 is 0 and byte
            // 256 is 1. A play from the wrong offset therefore shows up in the comparisons. The
            // pattern repeats only after 65536 bytes.
            for (std::uint32_t i = 0; i < doc.buffer.length(); ++i)
                doc.buffer.data()[i] = static_cast<std::uint8_t>(i * 31 + i / 256);
            doc.documentPresent = true;
            doc.view = { 0, doc.dataLength(), doc.dataLength() };
            doc.leftLocator = 0;
            doc.rightLocator = doc.dataLength();
            engine.setSource(&doc.buffer);
            engine.setFormat(channels, 44100);
            engine.open();
            // Comes last, when the document is complete and the engine open; this call is what
            // enables Play, Loop and Stop.
            transport.documentLoaded();
        }
        bool down(Transport::ButtonId id) const { return transport.button(id).down; }
    };

    // In the play column 3 means both channels, 2 the first alone and 1 the second alone, and it
    // follows the channel range. The selection column is 3 while the channels are linked; when
    // they are split, upperHalf decides between 2 and 1.
    TEST_F(TransportTest, ChannelModeFollowsTheChannelSelection)
    {
        struct Case {
            std::uint16_t channels;
            ChannelMode mode;
            int first, last;
            bool upperHalf;
            int play, selection;
        };
        const Case cases[] = {
            { 1, ChannelMode::Linked, 1, 2, false, 3, 3 },
            { 2, ChannelMode::Linked, 1, 2, true, 3, 3 },
            { 2, ChannelMode::Linked, 1, 1, false, 2, 3 },
            { 2, ChannelMode::Linked, 2, 2, false, 1, 3 },
            { 2, ChannelMode::Split, 1, 2, true, 3, 2 },
            { 2, ChannelMode::Split, 2, 2, false, 1, 1 },
        };
        for (const Case& c : cases) {
            doc.format = WaveFormat::pcm16(c.channels, 44100);
            doc.channelMode = c.mode;
            doc.firstChannel = c.first;
            doc.lastChannel = c.last;
            doc.selection.upperHalf = c.upperHalf;
            EXPECT_EQ(Transport::channelMode(doc), c.play);
            EXPECT_EQ(Transport::selectionChannelMode(doc), c.selection);
        }
    }

    TEST_F(TransportTest, CursorStepAndTimerInterval)
    {
        // The step grows with x. The first case gives x = 44100 / (882000 / 2) = 0.1 and a step of
        // 1. The fifth gives exactly 2.0 and still 16, while the sixth gives 2.1 and 32, so the
        // upper limit of the 16 step is pinned between them.
        struct Case {
            double viewLength, d;
            int step;
        };
        // x = 44100 / (length / d)
        for (const Case c : { Case { 441000 * 2, 2, 1 }, Case { 441000 * 2 / 4, 2, 2 },
                 Case { 441000 * 2 / 8, 2, 4 }, Case { 441000 * 2 / 14, 2, 8 },
                 Case { 441000 * 2 / 20, 2, 16 }, Case { 441000 * 2 / 21, 2, 32 },
                 Case { 44100, 1, 8 } })
            EXPECT_EQ(Transport::cursorStepFor(44100, c.viewLength, c.d), c.step) << c.viewLength;
        // 10 s of view over 1000 pixels, 4 pixels a tick: 40 ms.
        EXPECT_EQ(Transport::timerIntervalFor(441000, 44100, 1000, 4), 40);
        // 25 s over 1000 pixels, one pixel a tick: 25 ms.
        EXPECT_EQ(Transport::timerIntervalFor(44100 * 25, 44100, 1000, 1), 25);
    }

    TEST_F(TransportTest, PlayRunsTheCursorAndPlaysTheVisibleRegionOnce)
    {
        load(2);
        // The locators stay at 0 and 176400, so the 88200 bytes queued below show that Play takes
        // the visible region and not the loop region.
        doc.view = { 4000, 4000 + 88200, 88200 };
        transport.click(Transport::Play);
        EXPECT_TRUE(down(Transport::Play));
        EXPECT_TRUE(transport.timerRunning());
        EXPECT_TRUE(transport.cursorRunning());
        EXPECT_EQ(transport.playOrigin(), 4000u);
        EXPECT_EQ(transport.loopLength(), 88200);
        EXPECT_EQ(transport.cursorStep(), 8); // x = 44100 / (88200 / 2) = 1
        EXPECT_EQ(transport.timerInterval(), 16); // 2 s / 1000 px * 8
        EXPECT_EQ(device.writtenLengths().size(), 1u);
        EXPECT_EQ(device.queuedBytes().size(), 88200u);
        EXPECT_EQ(engine.channelMode(), 3);

        device.finishAll(1); // the range has been heard: the one-shot ends
        EXPECT_FALSE(transport.playing());
        EXPECT_FALSE(transport.timerRunning());
        EXPECT_EQ(transport.cursorX(), 0u);
        EXPECT_EQ(view.log.back(), "erase 0 full");
        EXPECT_TRUE(transport.button(Transport::Play).enabled);
    }

    // Columns are the position's share of the view: 44100 of 176400 bytes over 1000 pixels is
    // column 250, where the left locator stands.
    TEST_F(TransportTest, TimerTickPlacesTheCursorAtThePlayedPosition)
    {
        load(2);
        doc.view = { 0, 176400, 176400 };
        doc.leftLocator = 44100;
        doc.rightLocator = 88200;
        transport.click(Transport::Loop);
        EXPECT_EQ(transport.cursorX(), 250u);
        // The click saves the column under the cursor but draws nothing yet; drawing is left to
        // the timer.
        EXPECT_EQ(view.log.back(), "save 250");

        transport.onCursorTimer(); // nothing played yet: no cursor
        EXPECT_EQ(view.log.back(), "erase 250 inner");

        device.finish(); // one second of buffer has been heard: 4 loop lengths, the cursor wraps
        transport.onCursorTimer();
        EXPECT_EQ(transport.cursorX(), 250u);
        EXPECT_EQ(view.log.back(), "draw 250");
        EXPECT_EQ(transport.lastCursorX(), 250u);
    }

    TEST_F(TransportTest, AnEndHandledBeforeTheTickLeavesNoCursor)
    {
        load(2);
        doc.view = { 0, 176400, 176400 };
        transport.click(Transport::Play);
        device.finish();
        // The pending events hold the end of the play: it stops before the tick draws.
        view.onEvents = [&] { transport.stopPlayback(); };
        transport.onCursorTimer();
        // The tick has to look at the playing state again after the pending events. A "draw" entry
        // after this erase would leave a cursor on the screen with no timer running to remove it.
        EXPECT_EQ(view.log.back(), "erase 0 full");
        EXPECT_FALSE(transport.timerRunning());
    }

    // The first Play click during a loop only stops it and leaves both buttons up; it takes a
    // second click to start the play.
    TEST_F(TransportTest, PlayWhileTheLoopRunsStopsThenPlays)
    {
        load(2);
        transport.click(Transport::Loop);
        EXPECT_TRUE(transport.looping());
        transport.click(Transport::Play);
        EXPECT_FALSE(transport.playing());
        EXPECT_FALSE(transport.looping());
        EXPECT_FALSE(engine.isPlaying());
        transport.click(Transport::Play);
        EXPECT_TRUE(down(Transport::Play));
        EXPECT_TRUE(engine.isPlaying());
    }

    TEST_F(TransportTest, SecondLoopClickStops)
    {
        load(2);
        transport.click(Transport::Loop);
        EXPECT_TRUE(engine.isPlaying());
        transport.click(Transport::Loop);
        EXPECT_FALSE(down(Transport::Loop));
        EXPECT_FALSE(engine.isPlaying());
    }

    // A stereo frame is 4 bytes, so the range handed to the engine is rounded down: 4002 becomes
    // 4000 and 8006 becomes 8004. The play origin keeps the locator's own 4002, and the length is
    // 4004 either way.
    TEST_F(TransportTest, StereoLoopStartsOnAFrame)
    {
        load(2);
        doc.leftLocator = 4002;
        doc.rightLocator = 8006;
        transport.click(Transport::Loop);
        EXPECT_EQ(transport.loopRangeStart(), 4000);
        EXPECT_EQ(transport.loopRangeEnd(), 8004);
        EXPECT_EQ(transport.playOrigin(), 4002u);
        EXPECT_EQ(transport.loopLength(), 4004);
        const std::vector<std::uint8_t> q = device.queuedBytes();
        // Two rounds are compared so that the seam is covered: queued byte 4004 must be document
        // byte 4000 again.
        ASSERT_GE(q.size(), 4004u * 2);
        for (std::size_t i = 0; i < 4004u * 2; ++i)
            ASSERT_EQ(q[i], doc.buffer.data()[4000 + i % 4004]) << i;
    }

    TEST_F(TransportTest, CoincidingLocatorsDoNotLoop)
    {
        load(2);
        doc.leftLocator = doc.rightLocator = 4000;
        transport.click(Transport::Loop);
        EXPECT_FALSE(transport.playing());
        EXPECT_FALSE(engine.isPlaying());
        transport.onCursorTimer(); // no division by a zero length
    }

    TEST_F(TransportTest, OnlyTheRightChannelSelectedSoundsOnTheRight)
    {
        load(2);
        doc.firstChannel = doc.lastChannel = 2;
        for (const Transport::ButtonId id : { Transport::Play, Transport::Loop }) {
            // Back to full on both sides before each click, so that the value left by Play cannot
            // pass for the one Loop sets. The high 16 bits are the right channel and the low 16
            // bits the left, which must become zero.
            device.deviceVolume = 0xFFFFFFFFu;
            transport.click(id);
            EXPECT_EQ(device.deviceVolume, 0xFFFF0000u);
            transport.click(Transport::Stop);
        }
    }

    // An audition takes over from a running loop: the Loop button comes up and the cursor timer
    // stops. keepQueue is on while the segment sounds and must be off again afterwards, or the
    // next play would start with it set.
    TEST_F(TransportTest, SelectedSegmentPlaysOnceWithTheQueueKept)
    {
        load(2);
        doc.selection = { 1002, 9002, 1, false };
        transport.segmentSelected();
        transport.click(Transport::Loop);
        transport.playSelectedSegment();
        EXPECT_TRUE(down(Transport::Selected));
        EXPECT_FALSE(down(Transport::Loop));
        EXPECT_FALSE(transport.looping());
        EXPECT_FALSE(transport.timerRunning());
        EXPECT_TRUE(engine.keepQueue());
        EXPECT_EQ(device.queuedBytes().size(), 8000u);
        device.finishAll();
        EXPECT_FALSE(transport.playing());
        EXPECT_FALSE(engine.keepQueue());
    }

    TEST_F(TransportTest, ANewAuditionIsNotCutShortByThePreviousOne)
    {
        load(2);
        doc.selection = { 0, 8000, 0, false };
        transport.playSelectedSegment();
        doc.selection = { 8000, 20000, 1, false };
        transport.playSelectedSegment();
        device.deliver(); // the first audition's buffer, returned by the second play's reset
        EXPECT_TRUE(down(Transport::Selected));
        EXPECT_TRUE(engine.isPlaying());
        device.finishAll();
        // Just the second segment's 12000 bytes: the first audition was taken back before any of
        // it was heard.
        EXPECT_EQ(device.played(),
            std::vector<std::uint8_t>(doc.buffer.data() + 8000, doc.buffer.data() + 20000));
        EXPECT_FALSE(transport.playing());
    }

    TEST_F(TransportTest, WithoutAnOpenDevicePlayAndLoopReleaseAndStop)
    {
        load(2);
        engine.close();
        for (const Transport::ButtonId id : { Transport::Play, Transport::Loop }) {
            transport.click(id);
            EXPECT_FALSE(transport.playing());
            EXPECT_FALSE(transport.timerRunning());
        }
        transport.playSelectedSegment();
        // Covers the two clicks above as well: nothing at all was written to the closed device.
        EXPECT_EQ(device.writtenLengths().size(), 0u);
    }

    // A dialog's preview and the transport both end in handleBufferDone. While the view reports a
    // preview, the call is used up by it and the play goes on; the second call finds none and ends
    // the play.
    TEST_F(TransportTest, EndOfAPreviewOnlyResetsTheDialogButton)
    {
        load(2);
        transport.click(Transport::Play);
        view.previewShowsStop = true;
        transport.handleBufferDone();
        EXPECT_TRUE(down(Transport::Play));
        transport.handleBufferDone();
        EXPECT_FALSE(transport.playing());
    }

    TEST_F(TransportTest, ButtonsFollowTheDocument)
    {
        EXPECT_FALSE(transport.button(Transport::Play).enabled);
        load(1);
        EXPECT_TRUE(transport.button(Transport::Play).enabled);
        EXPECT_TRUE(transport.button(Transport::Loop).enabled);
        EXPECT_TRUE(transport.button(Transport::Stop).enabled);
        // Loading a document is not enough for this button, as no segment has been selected yet.
        EXPECT_FALSE(transport.button(Transport::Selected).enabled);
        transport.click(Transport::Selected); // disabled: nothing happens
        EXPECT_FALSE(engine.isPlaying());
        transport.documentClosed();
        for (const auto id :
            { Transport::Play, Transport::Loop, Transport::Selected, Transport::Stop })
            EXPECT_FALSE(transport.button(id).enabled);
    }

    // What the user does, and when the buffers that step took back from the device return:
    // at once, only after the next step (as posted returns do), or mixed with the next play's.
    enum class Act { Play, Loop, Segment, Space, Restart, Stop };
    // After its step, Early calls deliver() and Interleaved calls finish(). Late calls neither, so
    // the old buffers are still out when the next step begins.
    enum class Returns { Early, Late, Interleaved };
    struct Step {
        Act act;
        Returns returns;
    };
    struct QuickSwitchCase {
        const char* name;
        std::vector<Step> steps;
        Act heard; // what plays after the last step; Stop for silence
        // googletest finds this by argument-dependent lookup and prints the case's name in place
        // of its raw bytes.
        friend void PrintTo(const QuickSwitchCase& c, std::ostream* os) { *os << c.name; }
    };

    // Runs a list of steps against a document long enough that plays overlap with buffers still on
    // their way back. The steps go through the same transport calls for each case; only their
    // order and the moment of the returns differ.
    class QuickSwitchTest : public TransportTest,
                            public ::testing::WithParamInterface<QuickSwitchCase> {
    protected:
        // One-second buffers, three queued: the loop and the visible region need refills.
        static constexpr std::uint32_t kBytes = 4 * 44100 * 4;
        // A one-second buffer is 176400 bytes and three are 529200. The loop of 616000 bytes and
        // the visible region of 705600 do not fit, so they are refilled while playing. The 400000
        // bytes of the space and the 80000 of the segment fit without a refill. Offsets here are
        // multiples of 4, so frame rounding changes nothing.
        static constexpr std::uint32_t kLoopStart = 4000, kLoopEnd = 620000;
        static constexpr std::uint32_t kSpaceStart = 200000, kSpaceLength = 400000;
        const SelectedSegment kSegment { 10000, 90000, 1, false };

        void SetUp() override
        {
            load(2, kBytes / 4);
            engine.setSeconds(1);
            engine.setBuffers(3);
            doc.leftLocator = kLoopStart;
            doc.rightLocator = kLoopEnd;
            doc.selection = kSegment;
            transport.segmentSelected();
        }

        // Play, Loop and Stop go through the buttons, so their toggling applies: Play during a
        // loop stops it. The other three call the transport directly.
        void act(Act a)
        {
            switch (a) {
            case Act::Play:
                transport.click(Transport::Play);
                break;
            case Act::Loop:
                transport.click(Transport::Loop);
                break;
            case Act::Segment:
                transport.playSelectedSegment();
                break;
            case Act::Space:
                transport.audition(kSpaceStart, kSpaceLength, 3);
                break;
            case Act::Restart:
                transport.restartLoop();
                break;
            case Act::Stop:
                transport.click(Transport::Stop);
                break;
            }
        }

        std::vector<std::uint8_t> bytes(std::uint32_t start, std::uint32_t length) const
        {
            return { doc.buffer.data() + start, doc.buffer.data() + start + length };
        }
    };

    TEST_P(QuickSwitchTest, EachPlayIsHeardWholeWhateverTheOrderOfReturns)
    {
        const QuickSwitchCase& c = GetParam();
        std::size_t mark = 0;
        for (const Step& step : c.steps) {
            // Taken before each step, so after the last one it marks where the final play begins.
            // Bytes heard from earlier plays lie before it and are left out of the comparison.
            mark = device.played().size();
            act(step.act);
            if (step.returns == Returns::Early)
                device.deliver();
            else if (step.returns == Returns::Interleaved)
                device.finish();
        }

        if (c.heard == Act::Loop) {
            for (int i = 0; i < 12; ++i)
                ASSERT_TRUE(device.finish()) << "buffer " << i;
            const std::vector<std::uint8_t> played(
                device.played().begin() + static_cast<std::ptrdiff_t>(mark), device.played().end());
            const std::vector<std::uint8_t> loop = bytes(kLoopStart, kLoopEnd - kLoopStart);
            // Guards the comparison below: more than two rounds must have been heard, so that the
            // seam is crossed at least twice. Twelve full buffers hold 2116800 bytes, over three
            // rounds of 616000.
            ASSERT_GT(played.size(), 2 * loop.size());
            for (std::size_t i = 0; i < played.size(); ++i)
                ASSERT_EQ(played[i], loop[i % loop.size()]) << "byte " << i;
            EXPECT_TRUE(transport.looping());
            EXPECT_TRUE(down(Transport::Loop));
            // Late returns from earlier plays must not be counted against this one, or the engine
            // would believe it has fewer buffers out than the device holds.
            EXPECT_EQ(engine.outstanding(), static_cast<std::int32_t>(device.queued()));
        } else {
            // Until its last buffer has been heard, a one-shot play goes on.
            while (device.queued() > 0) {
                EXPECT_TRUE(engine.isPlaying());
                device.finish();
            }
            // Hands over returns that are still out. When the last step was a stop nothing is
            // queued and the loop above does not run, so this is where they arrive.
            device.deliver();
            // Stays empty when Stop is expected: then not one byte may be heard after the mark.
            std::vector<std::uint8_t> expected;
            if (c.heard == Act::Play)
                expected = bytes(0, kBytes);
            else if (c.heard == Act::Segment)
                expected = bytes(kSegment.start, kSegment.end - kSegment.start);
            else if (c.heard == Act::Space)
                expected = bytes(kSpaceStart, kSpaceLength);
            EXPECT_EQ(std::vector<std::uint8_t>(
                          device.played().begin() + static_cast<std::ptrdiff_t>(mark),
                          device.played().end()),
                expected);
            EXPECT_FALSE(engine.isPlaying());
            EXPECT_FALSE(transport.playing());
            EXPECT_EQ(engine.outstanding(), 0);
        }
        EXPECT_EQ(engine.skipCount(), 0);
        EXPECT_EQ(engine.lastError(), "");
    }

    using A = Act;
    using R = Returns;
    // The last argument makes the case name part of the test's name, so names must be unique and
    // made of letters, digits or underscores. The heard column is the outcome after toggling,
    // which is why PlayDuringLoopStops expects Stop.
    INSTANTIATE_TEST_SUITE_P(StopAndPlay, QuickSwitchTest,
        ::testing::Values(QuickSwitchCase { "SegmentDuringLoop",
                              { { A::Loop, R::Late }, { A::Segment, R::Late } }, A::Segment },
            QuickSwitchCase { "ThreeSegmentsDuringLoop",
                { { A::Loop, R::Late }, { A::Segment, R::Late }, { A::Segment, R::Interleaved },
                    { A::Segment, R::Late } },
                A::Segment },
            QuickSwitchCase {
                "SpaceDuringPlay", { { A::Play, R::Late }, { A::Space, R::Late } }, A::Space },
            QuickSwitchCase {
                "PlayDuringSegment", { { A::Segment, R::Late }, { A::Play, R::Late } }, A::Play },
            QuickSwitchCase {
                "LoopAfterPlay", { { A::Play, R::Late }, { A::Loop, R::Late } }, A::Loop },
            QuickSwitchCase { "LoopAfterSpaceInterleaved",
                { { A::Loop, R::Interleaved }, { A::Space, R::Late }, { A::Loop, R::Interleaved } },
                A::Loop },
            QuickSwitchCase { "LocatorRestarts",
                { { A::Loop, R::Late }, { A::Restart, R::Late }, { A::Restart, R::Interleaved },
                    { A::Restart, R::Late } },
                A::Loop },
            QuickSwitchCase { "LoopResumesAfterSegments",
                { { A::Loop, R::Late }, { A::Segment, R::Late }, { A::Segment, R::Late },
                    { A::Loop, R::Late } },
                A::Loop },
            QuickSwitchCase {
                "StopWithReturnsOut", { { A::Loop, R::Late }, { A::Stop, R::Late } }, A::Stop },
            QuickSwitchCase {
                "PlayDuringLoopStops", { { A::Loop, R::Late }, { A::Play, R::Late } }, A::Stop },
            QuickSwitchCase { "StopThenPlayAtOnce",
                { { A::Play, R::Late }, { A::Stop, R::Late }, { A::Play, R::Late } }, A::Play },
            QuickSwitchCase { "AllReturnsEarly",
                { { A::Loop, R::Early }, { A::Segment, R::Early }, { A::Play, R::Early } },
                A::Play },
            QuickSwitchCase { "SegmentsOnEarlyAndLateReturns",
                { { A::Segment, R::Early }, { A::Segment, R::Late }, { A::Space, R::Late },
                    { A::Segment, R::Late } },
                A::Segment }),
        [](const ::testing::TestParamInfo<QuickSwitchCase>& info) { return info.param.name; });

    // Play from here while nothing loops: the visible region from the frame at or before the
    // position, kept inside the region, to its end; the cursor runs from there.
    TEST_F(TransportTest, PlayFromHerePlaysOnToTheEndOfTheVisibleRegion)
    {
        // Positions are rounded down to a frame of 4 bytes in stereo and 2 in mono, so 20003 gives
        // 20000 or 20002. Past the end, the last stereo frame is 88200 - 4 = 88196.
        const struct {
            std::uint16_t channels;
            std::uint32_t position;
            std::uint32_t from;
        } cases[] = {
            { 2, 20003, 20000 },
            { 1, 20003, 20002 },
            { 2, 100, 8000 }, // before the view
            { 2, 200000, 88196 }, // past it: its last frame
            { 1, 8000, 8000 },
        };
        for (const auto& c : cases) {
            load(c.channels);
            // Set after load(), which resets the view to the whole document.
            doc.view = { 8000, 88200, 80200 };
            transport.playFrom(c.position);
            EXPECT_TRUE(down(Transport::Play)) << c.position;
            EXPECT_TRUE(transport.timerRunning());
            EXPECT_EQ(transport.playOrigin(), c.from) << c.position;
            EXPECT_EQ(device.queuedBytes(),
                std::vector<std::uint8_t>(
                    doc.buffer.data() + c.from, doc.buffer.data() + doc.view.end))
                << c.position;
            device.finishAll();
            EXPECT_FALSE(transport.playing()) << "ends at the end of the region";
        }
    }

    // While the loop plays it goes on from the clicked frame (from the left locator when the
    // click lies outside the region), around the region again, and the cursor follows.
    TEST_F(TransportTest, PlayFromHereMovesTheLoopsPlayPosition)
    {
        // The right locator is not part of the region: a click at 88200 counts as outside and
        // starts from 44100, just as the click at 1000 does.
        const struct {
            std::uint32_t position;
            std::uint32_t from;
        } cases[] = { { 60002, 60000 }, { 44100, 44100 }, { 1000, 44100 }, { 88200, 44100 } };
        for (const auto& c : cases) {
            load(2);
            doc.view = { 0, 176400, 176400 };
            doc.leftLocator = 44100;
            doc.rightLocator = 88200;
            transport.click(Transport::Loop);
            transport.playFrom(c.position);
            EXPECT_TRUE(down(Transport::Loop)) << c.position;
            EXPECT_TRUE(transport.looping());
            const std::vector<std::uint8_t> q = device.queuedBytes();
            ASSERT_GE(q.size(), 44100u * 2);
            // From 60000 the play is 15900 bytes into the region, so after 28200 more bytes it
            // reaches the right locator and byte 28200 of the queue is document byte 44100.
            for (std::size_t i = 0; i < 44100u * 2; ++i)
                ASSERT_EQ(q[i], doc.buffer.data()[44100 + (c.from - 44100 + i) % 44100])
                    << c.position << " " << i;
            device.finish(); // one buffer heard: a whole number of frames past the start
            transport.onCursorTimer();
            // The last length written stands for the bytes heard, which holds as long as the
            // loop's buffers are equally long.
            const std::uint32_t played = device.writtenLengths().back();
            EXPECT_DOUBLE_EQ(transport.cursorPosition(), 44100 + (c.from - 44100 + played) % 44100)
                << c.position;
            // Needed before the next case: its Loop click would otherwise meet a running loop and
            // stop it.
            transport.click(Transport::Stop);
        }
    }

    // A loop played at another tempo is entered at the same place of its own: half way into
    // the region is half way into the scaled loop, on a frame.
    TEST_F(TransportTest, PlayFromHereEntersAScaledLoopAtTheSamePlace)
    {
        load(2);
        doc.view = { 0, 176400, 176400 };
        doc.leftLocator = 44100;
        doc.rightLocator = 88200;
        SampleBuffer scaled;
        scaled.resize(88200); // twice as long: half the tempo
        // A different pattern from the document's, so bytes taken from the unscaled loop would not
        // match.
        for (std::uint32_t i = 0; i < scaled.length(); ++i)
            scaled.data()[i] = static_cast<std::uint8_t>(i * 7 + i / 100);
        transport.scaledLoop = [&scaled] { return Transport::ScaledLoop { &scaled, 2.0 }; };
        transport.click(Transport::Loop);
        // 22050 bytes into the region times 2.0 is byte 44100 of the scaled loop, a multiple of 4
        // and so the start of a frame.
        transport.playFrom(44100 + 22050);
        const std::vector<std::uint8_t> q = device.queuedBytes();
        ASSERT_GE(q.size(), 88200u);
        for (std::size_t i = 0; i < 88200u; ++i)
            ASSERT_EQ(q[i], scaled.data()[(44100 + i) % 88200]) << i;
        device.finish();
        transport.onCursorTimer();
        const std::uint32_t played = device.writtenLengths().back();
        // The way back to the document: the place in the scaled loop is divided by 2.0 and added
        // to the left locator. After a buffer of 176400 bytes, two whole rounds, that is 44100 +
        // 22050 = 66150, the position clicked.
        EXPECT_DOUBLE_EQ(transport.cursorPosition(), 44100 + ((44100 + played) % 88200) / 2.0);
    }

    TEST_F(TransportTest, PlayFromHereWithoutAnOpenDeviceDoesNothing)
    {
        load(2);
        engine.close();
        transport.playFrom(4000);
        EXPECT_FALSE(transport.playing());
        EXPECT_EQ(device.writtenLengths().size(), 0u);
    }

} // namespace
} // namespace sw::test
