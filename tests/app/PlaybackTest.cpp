// The Play toolbar in the window, on the silent output that plays at the real rate: which
// buttons a document enables, the running cursor, the end of a one-shot play, a loop that
// runs until stopped, and the commands that must stop playback first.
#include "WindowFixture.h"
#include "audio/FakeWaveOut.h"
#include "audio/WaveOutStream.h"
#include "editor/WindowTransport.h"
#include "view/widgets/WaveBox.h"

#include <QAction>
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace sw {

namespace {
    class PlaybackTest : public WindowFixture {
    protected:
        void TearDown() override { mainWindow.reset(); } // before the fake device goes
        // Play, Loop, Selected, Stop.
        std::array<QAction*, 4> buttons()
        {
            return { act("play-all"), act("play-loop"), act("play-selected"), act("play-stop") };
        }
        std::vector<bool> enabled()
        {
            std::vector<bool> e;
            for (QAction* b : buttons())
                e.push_back(b->isEnabled());
            return e;
        }
        bool playing() { return window().transport().waveOutput().isPlaying(); }
        WaveBox& box() { return *window().waveBox(); }

        // For the tests that take the device away; it outlives the window.
        test::FakeWaveOut card;
    };
} // namespace

TEST_F(PlaybackTest, ADocumentEnablesPlayLoopAndStopAndOpensTheOutput)
{
    MainWindow& w = window();
    EXPECT_EQ(enabled(), (std::vector<bool> { false, false, false, false }));
    EXPECT_FALSE(w.transport().outputOpen());

    open(writeWav("a.wav", 2, 22050));
    EXPECT_EQ(enabled(), (std::vector<bool> { true, true, false, true }));
    ASSERT_TRUE(w.transport().outputOpen());
    EXPECT_EQ(w.transport().waveOutput().channels(), 2);
    EXPECT_EQ(w.transport().waveOutput().channelMode(), 3);

    trigger("file-close");
    EXPECT_EQ(enabled(), (std::vector<bool> { false, false, false, false }));
    EXPECT_FALSE(w.transport().outputOpen());
    EXPECT_TRUE(prompt.empty());
}

TEST_F(PlaybackTest, WithoutASoundCardItSaysSoOnceAndPlaysSilently)
{
    MainWindow::Services services { store, prompt, mainThread, files,
        PlatformDefaults { dir.path(), "" } };
    services.soundCardMissing = true;
    mainWindow = std::make_unique<MainWindow>(services);
    mainWindow->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !prompt.empty(); }, 2000));
    EXPECT_EQ(prompt.last().text,
        "Error! - no soundcard found\r\nCheck that the sound server (PipeWire, PulseAudio or JACK) "
        "is running, or choose an output in Preferences.");
    prompt.clear();
    open(writeWav("a.wav", 1, 22050));
    trigger("play-all");
    EXPECT_TRUE(playing());
    EXPECT_TRUE(prompt.empty());
}

TEST_F(PlaybackTest, PlayRunsTheCursorAndEndsByItself)
{
    open(writeWav("short.wav", 1, 11025)); // a quarter of a second
    trigger("play-all");
    EXPECT_TRUE(act("play-all")->isChecked());
    EXPECT_TRUE(playing());
    // The legends stay while the buttons change.
    EXPECT_EQ(child<QToolButton>("play-all-button")->text(), "All");
    EXPECT_EQ(child<QToolButton>("play-stop-button")->text(), "Stop");
    // The cursor appears once the output has played something, and moves on.
    ASSERT_TRUE(QTest::qWaitFor([&] { return box().cursorColumn() > 0; }, 2000));
    const int first = box().cursorColumn();
    EXPECT_TRUE(QTest::qWaitFor([&] { return box().cursorColumn() > first; }, 2000));
    // The end of the range releases the button and takes the cursor away.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !act("play-all")->isChecked(); }, 5000));
    EXPECT_FALSE(playing());
    EXPECT_EQ(box().cursorColumn(), -1);
    EXPECT_EQ(enabled(), (std::vector<bool> { true, true, false, true }));
}

TEST_F(PlaybackTest, LoopRunsUntilStoppedAndPlayWhileLoopingStops)
{
    open(writeWav("loop.wav", 2, 4410)); // a tenth of a second, repeated
    trigger("play-loop");
    EXPECT_TRUE(act("play-loop")->isChecked());
    QTest::qWait(400);
    EXPECT_TRUE(playing()) << "the loop goes on past its length";
    EXPECT_TRUE(act("play-loop")->isChecked());

    trigger("play-all"); // Play while the loop runs stops
    EXPECT_FALSE(playing());
    EXPECT_FALSE(act("play-all")->isChecked());
    EXPECT_FALSE(act("play-loop")->isChecked());

    trigger("play-loop");
    EXPECT_TRUE(playing());
    trigger("play-stop");
    EXPECT_FALSE(playing());
    EXPECT_FALSE(act("play-loop")->isChecked());
    EXPECT_EQ(box().cursorColumn(), -1);
}

TEST_F(PlaybackTest, TheBackgroundStopsPlaybackAndFreesTheDevice)
{
    MainWindow& w = window();
    open(writeWav("a.wav", 2, 44100));
    trigger("play-loop");
    ASSERT_TRUE(playing());
    emit qApp->applicationStateChanged(Qt::ApplicationInactive);
    EXPECT_FALSE(playing());
    EXPECT_FALSE(act("play-loop")->isChecked());
    EXPECT_FALSE(w.transport().outputOpen()) << "other programs may use the device";
    emit qApp->applicationStateChanged(Qt::ApplicationActive);
    EXPECT_TRUE(w.transport().outputOpen());
    trigger("play-all");
    EXPECT_TRUE(playing());
    EXPECT_TRUE(prompt.empty());
}

TEST_F(PlaybackTest, ALostOutputIsReportedOnceAndReopensWhenTheDeviceReturns)
{
    output = &card;
    MainWindow& w = window();
    open(writeWav("a.wav", 2, 44100));
    trigger("play-loop");
    ASSERT_TRUE(playing());
    auto* watch = w.findChild<QTimer*>("outputReturnTimer");
    ASSERT_NE(watch, nullptr);
    EXPECT_FALSE(watch->isActive());

    const std::string fake = card.names[0];
    card.names.erase(0);
    card.lose(WaveOutStream::kOutputLostMessage);
    ASSERT_EQ(prompt.entries().size(), 1u);
    EXPECT_EQ(prompt.last().text, WaveOutStream::kOutputLostMessage);
    EXPECT_EQ(w.statusText(0).toStdString(), WaveOutStream::kOutputLostMessage);
    EXPECT_FALSE(act("play-loop")->isChecked());
    EXPECT_FALSE(w.transport().outputOpen());
    EXPECT_TRUE(watch->isActive());
    EXPECT_EQ(std::chrono::milliseconds(watch->interval()), OutputReturnWatch::kInterval);

    // The watch's ticks, by hand: none reopens before the device lists an output again.
    const int opens = card.opens;
    ASSERT_TRUE(QMetaObject::invokeMethod(watch, "timeout"));
    EXPECT_FALSE(w.transport().outputOpen());
    EXPECT_EQ(card.opens, opens);
    EXPECT_TRUE(watch->isActive());
    card.names[0] = fake;
    ASSERT_TRUE(QMetaObject::invokeMethod(watch, "timeout"));
    EXPECT_TRUE(w.transport().outputOpen());
    EXPECT_FALSE(watch->isActive());
    trigger("play-loop");
    EXPECT_TRUE(playing()) << "without the focus leaving and returning";
    EXPECT_EQ(prompt.entries().size(), 1u);
}

TEST_F(PlaybackTest, ProcessingStopsPlaybackAndTheOutputComesBack)
{
    MainWindow& w = window();
    open(writeWav("a.wav", 2, 44100));
    // Invert closes the output while it works; Play works again afterwards.
    trigger("play-loop");
    ASSERT_TRUE(playing());
    trigger("process-invert");
    settle();
    EXPECT_FALSE(playing());
    EXPECT_FALSE(act("play-loop")->isChecked());
    EXPECT_TRUE(w.transport().outputOpen());
    trigger("play-all");
    EXPECT_TRUE(playing());

    // A new format opens the output with it.
    answer("ChannelConvertDialog", "okButton");
    trigger("process-convert-channels");
    settle();
    EXPECT_FALSE(playing());
    ASSERT_EQ(w.document().format.channels, 1);
    EXPECT_TRUE(w.transport().outputOpen());
    EXPECT_EQ(w.transport().waveOutput().channels(), 1);
    EXPECT_TRUE(prompt.empty());
}

} // namespace sw
