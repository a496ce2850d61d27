// The tempo preview and the MIDI keyboard input in the window: the box following the loop's
// tempo, Loop at tempo through the transport, Export At Tempo, and the MIDI input menu.
#include "app/TempoPreview.h"
#include "../audio/JackNoteSender.h"
#include "WindowFixture.h"
#include "app/MidiKeyboardInput.h"
#include "app/TempoControls.h"
#include "editor/WindowTransport.h"
#include "util/ByteOrder.h"
#include "util/Rounding.h"

#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QMenu>
#include <QToolButton>

#include <gtest/gtest.h>

#include <unistd.h>

namespace sw {

namespace {
    class TempoPreviewTest : public WindowFixture {
    protected:
        QDoubleSpinBox* box() { return child<QDoubleSpinBox>("previewTempoSpinBox"); }
        const Transport& transport() { return window().transport().transport(); }
        // The demo loop, two bars at 120 BPM, with its two bars set.
        void openDemo()
        {
            open(demo("demo.wav", 2));
            window().document().bars = 2;
            window().model().announce(DocumentChange::Tempo);
            window().tempo().updateTempo();
            ASSERT_DOUBLE_EQ(window().document().tempo, 120.0);
        }
        std::uint32_t regionFrames()
        {
            const SampleDocument& d = window().document();
            return ((d.rightLocator & ~3u) - (d.leftLocator & ~3u)) / 4;
        }
    };
} // namespace

TEST_F(TempoPreviewTest, TheBoxFollowsTheLoopsTempoUntilSetAndResetBringsItBack)
{
    ASSERT_NE(box(), nullptr);
    EXPECT_FALSE(box()->isEnabled());
    openDemo();
    EXPECT_TRUE(box()->isEnabled());
    EXPECT_DOUBLE_EQ(box()->value(), 120.0);
    // Set by hand, it stays when the tempo changes.
    box()->setValue(96.5);
    window().document().bars = 1;
    window().model().announce(DocumentChange::Tempo);
    window().tempo().updateTempo();
    EXPECT_DOUBLE_EQ(window().document().tempo, 60.0);
    EXPECT_DOUBLE_EQ(box()->value(), 96.5);
    child<QToolButton>("previewTempoResetButton")->click();
    EXPECT_DOUBLE_EQ(box()->value(), 60.0);
    EXPECT_EQ(window().tempoPreview().previewTempo(), 60.0);
}

// A tempo typed for one file, and "at tempo", are that file's: the next file's box shows its
// own tempo (or the start value while it has none) and Loop plays it as it is.
TEST_F(TempoPreviewTest, EachNewFileStartsAtItsOwnTempo)
{
    openDemo();
    box()->setValue(96.5);
    act("play-at-tempo")->trigger();
    ASSERT_TRUE(act("play-at-tempo")->isChecked());

    window().document().modified = false;
    open(demo("second.wav", 2)); // no bars set: no tempo of its own
    EXPECT_DOUBLE_EQ(box()->value(), 120.0);
    EXPECT_FALSE(act("play-at-tempo")->isChecked());
    window().document().bars = 1;
    window().model().announce(DocumentChange::Tempo);
    window().tempo().updateTempo();
    EXPECT_DOUBLE_EQ(box()->value(), 60.0) << "the box follows the new file's tempo";
}

TEST_F(TempoPreviewTest, LoopAtTempoPlaysTheScaledLoopThroughTheTransport)
{
    openDemo();
    box()->setValue(100.0);
    // Off: the region itself.
    trigger("play-loop");
    ASSERT_TRUE(transport().looping());
    EXPECT_EQ(transport().loopLength(), static_cast<std::int32_t>(regionFrames() * 4));
    EXPECT_EQ(transport().loopScale(), 1.0);
    // On: the loop restarts at 100 BPM, 1.2 times as long; the cursor keeps to the region.
    act("play-at-tempo")->trigger();
    ASSERT_TRUE(act("play-at-tempo")->isChecked());
    ASSERT_TRUE(transport().looping());
    const auto scaled = static_cast<std::uint32_t>(roundHalfEven64(regionFrames() * 1.2));
    EXPECT_EQ(transport().loopLength(), static_cast<std::int32_t>(scaled * 4));
    EXPECT_DOUBLE_EQ(transport().loopScale(), 1.2);
    EXPECT_TRUE(window().transport().waveOutput().isPlaying());
    QTest::qWait(300);
    EXPECT_GT(transport().cursorX(), 0u);
    // A new tempo while looping restarts it at once.
    box()->setValue(150.0);
    EXPECT_DOUBLE_EQ(transport().loopScale(), 0.8);
    // Play and Loop after "at tempo" goes off use the document again.
    act("play-at-tempo")->trigger();
    EXPECT_EQ(transport().loopScale(), 1.0);
    trigger("play-stop");
    EXPECT_FALSE(transport().looping());
}

TEST_F(TempoPreviewTest, ExportAtTempoWritesTheScaledLoop)
{
    openDemo();
    box()->setValue(80.0);
    const std::string path = dir.file("slow.wav");
    files.answers.push_back(QString::fromStdString(path));
    trigger("file-export-at-tempo");
    EXPECT_EQ(files.titles.back(), "Export At Tempo");
    const test::Bytes written = test::readBytes(path);
    ASSERT_GE(written.size(), 44u);
    const auto frames = static_cast<std::uint32_t>(roundHalfEven64(regionFrames() * 1.5));
    EXPECT_EQ(readLE32(written.data() + 40), frames * 4);
    EXPECT_TRUE(prompt.empty());
    EXPECT_EQ(window().statusText(0),
        QString("slow.wav saved to \u2026/%1 at 80.00 BPM")
            .arg(QFileInfo(QString::fromStdString(dir.path())).fileName()));
    // Without a tempo: the reason, and no file.
    window().document().bars = 0;
    window().model().announce(DocumentChange::Tempo);
    window().tempo().updateTempo();
    files.answers.push_back(QString::fromStdString(dir.file("none.wav")));
    trigger("file-export-at-tempo");
    ASSERT_FALSE(prompt.empty());
    EXPECT_EQ(prompt.last().text, "The loop has no tempo: set its bars and beats first.");
    EXPECT_FALSE(QFile::exists(QString::fromStdString(dir.file("none.wav"))));
}

TEST_F(TempoPreviewTest, TheMidiInputMenuChoosesAPortAndKeepsItsSettings)
{
    auto* menu = child<QMenu>("menu-midi-keyboard-input");
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->title(), "MIDI Keyboard Input");
    QAction* off = menu->findChild<QAction*>("midi-keyboard-off");
    ASSERT_NE(off, nullptr);
    emit menu->aboutToShow();
    off = nullptr;
    for (QAction* a : menu->actions()) {
        if (a->text() == "Off")
            off = a;
    }
    ASSERT_NE(off, nullptr);
    EXPECT_TRUE(off->isChecked());
    QAction* stops = act("midi-note-off-stops");
    ASSERT_NE(stops, nullptr);
    EXPECT_TRUE(menu->actions().contains(stops));
    stops->trigger();
    EXPECT_TRUE(window().configuration().midiNoteOffStops);
    EXPECT_TRUE(window().midiKeyboard().voices().noteOffStops());

    // A keyboard on JACK, when a server runs.
    test::JackNoteSender keys("sw-window-keys-" + std::to_string(::getpid()));
    if (!keys.connected())
        GTEST_SKIP() << "no JACK server is running (scripts/run-tests.sh starts one)";
    open(demo("demo.wav", 1));
    emit menu->aboutToShow();
    const QString caption = QString::fromStdString("JACK: " + keys.outputPort());
    QAction* port = nullptr;
    for (QAction* a : menu->actions()) {
        if (a->text() == caption)
            port = a;
    }
    ASSERT_NE(port, nullptr) << caption.toStdString();
    port->trigger();
    EXPECT_TRUE(window().midiKeyboard().isOpen());
    EXPECT_EQ(window().configuration().midiKeyboardInput, "jack:" + keys.outputPort());
    ASSERT_TRUE(QTest::qWaitFor([&] { return keys.listenedTo(); }, 10000));
    // A note on the first slice's key sounds on the window's output.
    ASSERT_NE(keys.send({ 0x90, 48, 100 }, std::chrono::seconds(10)), 0u);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return window().midiKeyboard().voices().activeVoices() == 1; }, 5000));
    // Off closes the port and keeps no choice.
    emit menu->aboutToShow();
    for (QAction* a : menu->actions()) {
        if (a->text() == "Off")
            a->trigger();
    }
    EXPECT_FALSE(window().midiKeyboard().isOpen());
    EXPECT_EQ(window().configuration().midiKeyboardInput, "");
}

} // namespace sw
