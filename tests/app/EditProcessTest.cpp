/*
 * Runs the edit and process commands of a window through their menu actions and compares the
 * sample data before and after. A typical case writes a WAV file, opens it, sets points and a
 * mouse position to choose a segment, triggers the action and undoes it. Option dialogs are modal,
 * so their answer has to be arranged before the action is triggered. Points, locators and mouse
 * positions are in bytes while the compared vectors hold 16-bit samples, so position 2000 in a
 * mono file is sample 1000. The last case builds the dialogs on their own.
 */
#include "WindowFixture.h"
#include "app/ChannelConvertDialog.h"
#include "app/EditCommands.h"
#include "app/NormaliseDialog.h"
#include "app/SampleRateDialog.h"
#include "app/StripSilenceDialog.h"
#include "edit/ClipboardCommands.h"
#include "process/ProcessMessages.h"
#include "process/ProcessSettings.h"
#include "view/widgets/WaveBox.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <cstring>
#include <functional>

namespace sw {

namespace {
    using Samples = std::vector<std::int16_t>;

    // Loud frames with quiet gaps between, for strip silence: a square wave at ±5000.
    Samples loudThenQuiet(std::initializer_list<std::pair<std::uint32_t, bool>> runs)
    {
        // The sign changes with each sample, beginning at -5000, and a quiet run is exact zero.
        // One value is added per frame, so the result suits a mono file.
        Samples s;
        for (const auto& [frames, loud] : runs)
            for (std::uint32_t i = 0; i < frames; ++i)
                s.push_back(loud ? std::int16_t(i % 2 ? 5000 : -5000) : std::int16_t(0));
        return s;
    }

    // The helpers read and change the window's document directly; only run goes through the menus,
    // as a user would. Code that sets up a case can therefore bypass undo, while the edit under
    // test cannot.
    class EditProcessTest : public WindowFixture {
    protected:
        // Every case here undoes with the one-step toggle.
        EditProcessTest() { undoMode = UndoMode::Toggle; }

        SampleDocument& doc() { return window().document(); }

        Samples samples()
        {
            // The data length is in bytes, hence the halving. The result is a copy, so samples
            // taken before an edit can still be compared after it.
            Samples s(doc().dataLength() / 2);
            std::memcpy(s.data(), doc().buffer.data(), s.size() * 2);
            return s;
        }

        std::string writeSamples(const char* name, std::uint16_t channels, const Samples& s)
        {
            // For two channels the samples must be interleaved, left before right: 3000 stereo
            // frames are 6000 values.
            const std::string path = dir.file(name);
            test::writeBytes(path, test::buildWav({ .channels = channels, .samples = s }));
            return path;
        }

        // Locked points at the byte positions: the segments of the edits.
        void setPoints(std::initializer_list<std::uint32_t> positions)
        {
            // Old points are dropped first, so that calls do not add up. The boundaries are set
            // after the points and from the data length, which closes the last segment: 2000 and
            // 5000 in 8000 bytes make three segments, the last ending at 8000. Both the document
            // and the window's model are then told of the change.
            doc().points.setCount(0);
            for (std::uint32_t p : positions)
                doc().points.append(SlicePoint { p, 32640, 1, 1, 1, 0 });
            doc().points.setBoundaries(doc().dataLength());
            doc().notify(DocumentChange::Points);
            window().model().announce(DocumentChange::Points);
        }

        // The mouse over the waveform at a byte position of the whole-sample view.
        void mouseAt(std::uint32_t position)
        {
            WaveBox* box = window().waveBox();
            // The extra pixel makes up for rounding down, so a position at the start of a segment
            // does not fall into the one before it. Byte 3500 of 8000 in a box 800 pixels wide
            // gives 350 + 1 = 351. The sample must not be empty, as its length is the divisor, and
            // must be shown whole, as zoom is not considered.
            const int x = int(double(position) / doc().dataLength() * box->width()) + 1;
            QMouseEvent move(QEvent::MouseMove, QPointF(x, box->height() * 3 / 4),
                box->mapToGlobal(QPointF(x, 0)), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(box, &move);
        }

        // Answers the next modal dialog: checks its name, lets fill set it up, presses the
        // button (OK or Cancel).
        void run(const char* item)
        {
            // Settling before the return lets the caller check the result at once. No dialog is
            // answered here: a caller whose item opens one must arrange the answer first, or the
            // modal dialog would hold up the call.
            trigger(item);
            settle();
        }

        void setClipboard(const QByteArray& bytes)
        {
            // The clipboard takes ownership of this object, so it is not deleted here.
            auto* data = new QMimeData;
            data->setData(EditCommands::kWaveMimeType, bytes);
            QGuiApplication::clipboard()->setMimeData(data);
        }

        QByteArray clipboardWave()
        {
            // Gives an empty array when the clipboard has no data of this type, which the callers'
            // size checks would catch.
            return QGuiApplication::clipboard()->mimeData()->data(EditCommands::kWaveMimeType);
        }

        // Undo brings back the sample as it was, and a second Undo redoes the edit.
        void expectUndoRestores(const Samples& before, const char* what)
        {
            // The edit must have changed something, or the comparisons after it would prove
            // nothing. This needs the one-step toggle, where the same action turns from Undo to
            // Redo and back. On return the edit is applied again, so a caller that wants the old
            // sample must undo once more.
            const Samples edited = samples();
            EXPECT_NE(edited, before) << what;
            EXPECT_TRUE(act("edit-undo")->isEnabled()) << what;
            EXPECT_TRUE(window().windowTitle().contains("* - Slicewright")) << what;
            run("edit-undo");
            EXPECT_EQ(samples(), before) << what;
            EXPECT_EQ(act("edit-undo")->text(), "&Redo") << what;
            run("edit-undo");
            EXPECT_EQ(samples(), edited) << what;
            EXPECT_EQ(act("edit-undo")->text(), "&Undo") << what;
        }
    };
} // namespace

TEST_F(EditProcessTest, SegmentEditsAndCropChangeTheSampleAndUndoRestoresIt)
{
    const Samples signal = test::testSignal(4000, 1);
    struct Case {
        const char* item;
        std::function<void(const Samples& before, const Samples& after)> check;
    };
    // Segments [0, 2000), [2000, 5000), [5000, 8000) bytes; the mouse in the middle one.
    const Case cases[] = {
        { "segment-silence",
            [](const Samples& b, const Samples& a) {
                // Bytes 2000 to 5000 are samples 1000 to 2499, which must be zero. Samples 750 to
                // 999 are faded and so are left out of the exact comparison; only the ends of the
                // fade are checked, 750 still at its old value and 999 already at zero.
                for (std::size_t i = 0; i < 4000; ++i) {
                    if (i >= 1000 && i < 2500) {
                        ASSERT_EQ(a[i], 0) << i;
                    } else if (i < 750 || i >= 2500) {
                        ASSERT_EQ(a[i], b[i]) << i; // the fade is the 250 samples before
                    }
                }
                EXPECT_EQ(a[750], b[750]);
                EXPECT_EQ(a[999], 0);
            } },
        { "segment-reverse",
            [](const Samples& b, const Samples& a) {
                // Counted from the back of 4000 samples, offset 1500 is sample 2499 and offset
                // 2999 is sample 1000. So the new sample 1000 must be the old 2499, and the new
                // 2499 the old 1000.
                EXPECT_TRUE(std::equal(a.begin() + 1000, a.begin() + 2500,
                    Samples(b.rbegin() + 1500, b.rbegin() + 3000).begin()));
                EXPECT_TRUE(std::equal(a.begin(), a.begin() + 1000, b.begin()));
                EXPECT_TRUE(std::equal(a.begin() + 2500, a.end(), b.begin() + 2500));
            } },
        { "edit-crop",
            [](const Samples& b, const Samples& a) {
                EXPECT_EQ(a, Samples(b.begin() + 1000, b.begin() + 2500));
            } },
    };
    open(writeSamples("edit.wav", 1, signal));
    for (const Case& c : cases) {
        setPoints({ 2000, 5000 });
        // Crop keeps what lies between the locators, while the two segment commands go by the
        // mouse. Setting both for each case lets one loop serve all three, and all three act on
        // the same bytes.
        doc().leftLocator = 2000;
        doc().rightLocator = 5000;
        mouseAt(3500);
        const Samples before = samples();
        run(c.item);
        c.check(before, samples());
        expectUndoRestores(before, c.item);
        // The check above leaves the edit applied, so one more toggle is needed here.
        run("edit-undo"); // back to the fixture for the next case
        ASSERT_EQ(samples(), before);
    }
    EXPECT_TRUE(prompt.empty());
}

TEST_F(EditProcessTest, HistoryUndoesStepByStepAndRedoesWithTheKeys)
{
    // Replaces the toggle chosen in the fixture's constructor, since several steps back are wanted
    // here.
    undoMode = UndoMode::History;
    const struct {
        const char* item;
        std::uint32_t mouse;
        const char* name;
    } edits[] = {
        { "segment-silence", 3500, "Silence segment" },
        { "segment-reverse", 1000, "Reverse segment" },
    };
    open(writeSamples("edit.wav", 1, test::testSignal(4000, 1)));
    setPoints({ 2000, 5000 });
    // Entry i is the sample before edit i and entry i + 1 the sample after it. Undoing edit i must
    // therefore give entry i, and redoing it entry i + 1.
    std::vector<Samples> states { samples() };
    for (const auto& e : edits) {
        mouseAt(e.mouse);
        run(e.item);
        states.push_back(samples());
        ASSERT_NE(states.back(), states[states.size() - 2]) << e.item;
    }
    const auto press = [this](Qt::KeyboardModifiers modifiers) {
        QTest::keyClick(&window(), Qt::Key_Z, modifiers);
        settle();
    };
    // The index is unsigned, so it is tested before it is lowered; testing for i >= 0 would not
    // end. With two edits it runs 1, 0, undoing the last edit first.
    for (std::size_t i = std::size(edits); i-- > 0;) {
        EXPECT_EQ(act("edit-undo")->text(), QString("&Undo ") + edits[i].name);
        press(Qt::ControlModifier);
        EXPECT_EQ(samples(), states[i]) << edits[i].item;
        EXPECT_EQ(act("edit-redo")->text(), QString("&Redo ") + edits[i].name);
        EXPECT_TRUE(act("edit-redo")->isEnabled());
    }
    EXPECT_FALSE(act("edit-undo")->isEnabled()) << "back at the file as opened";
    for (std::size_t i = 0; i < std::size(edits); ++i) {
        press(Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(samples(), states[i + 1]) << edits[i].item;
    }
    EXPECT_FALSE(act("edit-redo")->isEnabled()) << "every step redone";
    // With nothing left to redo, the text loses the name of the step as well.
    EXPECT_EQ(act("edit-redo")->text(), "&Redo");
    EXPECT_TRUE(prompt.empty());
}

TEST_F(EditProcessTest, CopyAndPasteGoThroughTheSystemClipboard)
{
    const Samples stereo = test::testSignal(3000, 2, 7);
    open(writeSamples("stereo.wav", 2, stereo));
    run("edit-copy-all");
    const QByteArray image = clipboardWave();
    // 3000 stereo frames of 4 bytes make 12000 bytes of samples, which begin at offset 46 of the
    // copied WAV image.
    ASSERT_EQ(image.size(), 46 + 12000);
    EXPECT_EQ(image.left(4), "RIFF");
    EXPECT_EQ(std::memcmp(image.constData() + 46, stereo.data(), 12000), 0);

    // A stereo clip pasted over a mono sample: two channels, linked, and Undo goes back.
    open(writeSamples("mono.wav", 1, test::testSignal(5000, 1, 3)));
    const Samples mono = samples();
    // The menu is not opened here, so its signal is sent by hand to let the paste items take up
    // the state of the clipboard before they are checked.
    emit window().findChild<QMenu*>("menu-edit")->aboutToShow();
    ASSERT_TRUE(act("edit-paste-keep-points")->isEnabled());
    run("edit-paste-keep-points");
    EXPECT_EQ(samples(), stereo);
    EXPECT_TRUE(doc().stereo());
    EXPECT_FALSE(doc().splitMode());
    EXPECT_TRUE(act("view-left-channel")->isEnabled());
    EXPECT_EQ(window().statusText(1), "16 Bit / 44100 hz stereo");
    // Undo must bring back the channel count along with the samples, or mono data would be read as
    // stereo frames. The channel items of the view menu have to follow.
    run("edit-undo");
    EXPECT_EQ(samples(), mono);
    EXPECT_FALSE(doc().stereo());
    EXPECT_FALSE(act("view-left-channel")->isEnabled());

    // Copy Segment and Paste Into Segment: a short clip leaves the rest of the segment silent.
    setPoints({ 2000, 4000 });
    // The points divide the 10000 bytes at 2000 and 4000. Byte 1000 chooses the first segment,
    // whose 2000 bytes are copied, and byte 6000 the last one, which is 6000 bytes long.
    mouseAt(1000);
    run("segment-copy");
    ASSERT_EQ(clipboardWave().size(), 46 + 2000);
    mouseAt(6000);
    run("segment-paste");
    const Samples pasted = samples();
    // The target begins at sample 2000. The clip fills 1000 samples, and the other 2000 up to the
    // end of the file must be silent.
    EXPECT_TRUE(std::equal(pasted.begin() + 2000, pasted.begin() + 3000, mono.begin()));
    EXPECT_TRUE(std::all_of(pasted.begin() + 3000, pasted.end(), [](auto s) { return s == 0; }));
    EXPECT_TRUE(std::equal(pasted.begin(), pasted.begin() + 2000, mono.begin()));
    expectUndoRestores(mono, "segment-paste");

    // Paste All And Find New without a document makes one from the clip and finds points.
    prompt.script(UserPrompt::Answer::No); // not saved
    trigger("file-close");
    ASSERT_FALSE(doc().documentPresent);
    // The clip from the segment copy is still on the clipboard after the document has closed, so
    // the new document has its 2000 bytes.
    run("edit-paste-find-points");
    EXPECT_TRUE(doc().documentPresent);
    EXPECT_EQ(doc().dataLength(), 2000u);
    EXPECT_FALSE(doc().findPending);
    EXPECT_TRUE(act("edit-copy-all")->isEnabled());
    EXPECT_EQ(prompt.entries().size(), 1u) << "only the save question";
}

TEST_F(EditProcessTest, ClipboardWithoutUsableWaveDataIsRefused)
{
    open(writeSamples("mono.wav", 1, test::testSignal(2000, 1)));
    const Samples before = samples();

    const test::Bytes eightBit
        = test::buildWav({ .channels = 1, .bits = 8, .rawData = test::Bytes(400, 0x80) });
    // The length is passed because the WAV image contains zero bytes, at which a plain C string
    // would end.
    setClipboard(QByteArray(reinterpret_cast<const char*>(eightBit.data()), eightBit.size()));
    run("edit-paste-keep-points");
    ASSERT_EQ(prompt.entries().size(), 1u);
    EXPECT_EQ(prompt.last().text, kPastedNot16BitMessage);
    EXPECT_EQ(prompt.last().icon, UserPrompt::Icon::Error);
    EXPECT_EQ(samples(), before);
    EXPECT_FALSE(act("edit-undo")->isEnabled());

    // Data that is no WAV at all is ignored without a message, unlike the 8-bit WAV above, so the
    // count of prompts stays at one.
    setClipboard("not a wave at all");
    run("edit-paste-find-points");
    run("segment-paste");
    EXPECT_EQ(samples(), before);
    EXPECT_EQ(prompt.entries().size(), 1u);

    // Setting text replaces the whole content of the clipboard, wave data included, so both paste
    // items must be disabled when the menu is next about to show.
    QGuiApplication::clipboard()->setText("text only");
    emit window().findChild<QMenu*>("menu-edit")->aboutToShow();
    EXPECT_FALSE(act("edit-paste-keep-points")->isEnabled());
    EXPECT_FALSE(act("edit-paste-find-points")->isEnabled());
}

TEST_F(EditProcessTest, ProcessCommandsChangeTheSampleAndUndoRestoresIt)
{
    const Samples signal = test::testSignal(6000, 1, 5);
    struct Case {
        const char* item;
        const char* dialog; // nullptr: none
        const char* ok;
        std::function<void(QDialog&)> fill;
        std::function<void(const Samples& before, const Samples& after)> check;
    };
    // Serves the processes that map each sample on its own. The sizes are compared first because
    // the loop indexes both vectors by the length of the result.
    const auto each = [](const Samples& b, const Samples& a, auto f) {
        ASSERT_EQ(a.size(), b.size());
        for (std::size_t i = 0; i < a.size(); ++i)
            ASSERT_EQ(a[i], f(b[i])) << i;
    };
    const Case cases[] = {
        { "process-normalise", "NormaliseDialog", "okButton", {},
            [](const Samples&, const Samples& a) {
                // The comparison takes int, not 16-bit values, because the magnitude of -32768
                // does not fit in 16 bits. The dialog is accepted as it opens, and the loudest
                // sample must then reach full scale in either direction.
                const auto peak = std::max_element(
                    a.begin(), a.end(), [](int x, int y) { return std::abs(x) < std::abs(y); });
                EXPECT_EQ(std::abs(int(*peak)), 32767);
            } },
        { "process-invert", nullptr, nullptr, {},
            [&](const Samples& b, const Samples& a) {
                // Negation less one keeps the range: -32768 becomes 32767 and 32767 becomes
                // -32768, whereas plain negation of -32768 would overflow. Zero becomes -1.
                each(b, a, [](std::int16_t s) { return std::int16_t(-s - 1); });
            } },
        { "process-quantise", "QuantiseDialog", "okButton",
            [](QDialog& d) { d.findChild<QSlider*>("levelSlider")->setValue(4); },
            [&](const Samples& b, const Samples& a) {
                // Integer division drops the fraction towards zero, so 5000 becomes 4096, -5000
                // becomes -4096 and 4000 becomes 0.
                each(b, a, [](std::int16_t s) { return std::int16_t(s / 4096 * 4096); });
            } },
        { "process-convert-channels", "ChannelConvertDialog", "okButton", {},
            [](const Samples& b, const Samples& a) {
                ASSERT_EQ(a.size(), 2 * b.size());
                for (std::size_t i = 0; i < b.size(); ++i)
                    ASSERT_TRUE(a[2 * i] == b[i] && a[2 * i + 1] == b[i]) << i;
            } },
        { "process-randomise-keep-points", nullptr, nullptr, {},
            [](const Samples& b, const Samples& a) {
                // The new order is random, so the result cannot be compared place by place. Sorted
                // copies still show a segment that was lost or used twice.
                Samples x = a, y = b;
                std::sort(x.begin(), x.end());
                std::sort(y.begin(), y.end());
                EXPECT_EQ(x, y) << "every segment used once";
            } },
    };
    open(writeSamples("process.wav", 1, signal));
    for (const Case& c : cases) {
        // Five points cut the 12000 bytes into six segments of 2000. They are set again for each
        // case, so that no case depends on what the one before did to the points.
        setPoints({ 2000, 4000, 6000, 8000, 10000 });
        const PointTable points = doc().points;
        const Samples before = samples();
        if (c.dialog)
            answer(c.dialog, c.ok, c.fill);
        run(c.item);
        c.check(before, samples());
        EXPECT_EQ(window().statusText(1), QString::fromStdString(doc().formatText())) << c.item;
        expectUndoRestores(before, c.item);
        run("edit-undo");
        ASSERT_EQ(samples(), before) << c.item;
        // Matters after the conversion to stereo: undoing it must also restore the mono format and
        // disable the channel items.
        EXPECT_FALSE(doc().stereo()) << c.item;
        EXPECT_FALSE(act("view-left-channel")->isEnabled()) << c.item;
        if (std::string(c.item) == "process-randomise-keep-points") {
            EXPECT_EQ(doc().points.count(), points.count());
        }
    }
    EXPECT_TRUE(prompt.empty());
}

TEST_F(EditProcessTest, SampleRateAndChannelModeFollowTheirControls)
{
    open(writeSamples("stereo.wav", 2, test::testSignal(2000, 2)));
    doc().bars = 1;
    window().model().announce(DocumentChange::Sample);
    QLabel* tempo = window().findChild<QLabel*>("tempoLabel");
    EXPECT_EQ(tempo->text(), "5292.00 BPM"); // one bar of 2000 frames at 44100 Hz
    answer("SampleRateDialog", "okButton", [](QDialog& d) {
        auto* box = d.findChild<QComboBox*>("rateCombo");
        EXPECT_EQ(box->currentText(), "44100");
        // Typed as free text, the way a user enters a rate. The tempo then shows that only the
        // rate has changed: 240 * 32000 / 2000 is 3840, which still needs 2000 frames in the bar.
        box->setEditText("32000");
    });
    run("process-sample-rate");
    EXPECT_EQ(doc().format.sampleRate, 32000u);
    EXPECT_EQ(window().statusText(1), "16 Bit / 32000 hz stereo");
    EXPECT_EQ(tempo->text(), "3840.00 BPM") << "the same bar lasts longer";
    run("edit-undo");
    EXPECT_EQ(doc().format.sampleRate, 44100u);
    EXPECT_EQ(tempo->text(), "5292.00 BPM");

    setPoints({ 4000 });
    auto* cButton = window().findChild<QToolButton*>("channelModeButton");
    run("channel-split");
    EXPECT_TRUE(doc().splitMode());
    EXPECT_EQ(cButton->text(), "L / R");
    EXPECT_TRUE(act("channel-split")->isChecked());
    // Splitting gives each channel a point of its own where the linked channels shared one;
    // linking them again brings the count back to one.
    EXPECT_EQ(doc().points.count(), 2u);
    run("channel-linked");
    EXPECT_FALSE(doc().splitMode());
    EXPECT_EQ(cButton->text(), "L + R");
    EXPECT_EQ(doc().points.count(), 1u);
}

TEST_F(EditProcessTest, StripSilenceRemovesTheGapAndKeepsItsSettings)
{
    open(writeSamples(
        "gaps.wav", 1, loudThenQuiet({ { 2000, true }, { 3000, false }, { 2000, true } })));
    const Samples before = samples();
    act("process-cut-smooth")->setChecked(false); // the junction point stays where the gap was
    answer("StripSilenceDialog", "okButton", [](QDialog& d) {
        auto* gap = d.findChild<QSlider*>("gapSlider");
        EXPECT_EQ(gap->value(), 10000);
        gap->setValue(2500);
        d.findChild<QSlider*>("thresholdSlider")->setValue(30);
    });
    run("edit-strip-silence");
    // The file has 7000 samples, or 14000 bytes. Taking out the whole gap of 3000 samples leaves
    // 4000, which is 8000 bytes.
    EXPECT_EQ(doc().dataLength(), 8000u);
    EXPECT_EQ(window().configuration().stripSilenceGap, 2500);
    EXPECT_EQ(window().configuration().stripSilenceThreshold, 30);
    bool junction = false;
    // Points are numbered from 1, so the count itself is a valid index. Byte 4000 is the end of
    // the first 2000 loud samples, where the two loud parts now meet.
    for (std::uint32_t i = 1; i <= doc().points.count(); ++i)
        junction = junction || (doc().points[i].position == 4000 && doc().points[i].locked);
    EXPECT_TRUE(junction) << "a locked point where the gap was";
    expectUndoRestores(before, "edit-strip-silence");

    // Cancel keeps the track bars' values too, and changes nothing else.
    QTimer::singleShot(50, [] {
        auto* d = QApplication::activeModalWidget();
        ASSERT_NE(d, nullptr);
        d->findChild<QSlider*>("gapSlider")->setValue(1234);
        d->findChild<QPushButton*>("cancelButton")->click();
    });
    const Samples edited = samples();
    run("edit-strip-silence");
    EXPECT_EQ(window().configuration().stripSilenceGap, 1234);
    EXPECT_EQ(samples(), edited);
}

TEST_F(EditProcessTest, AProcessingErrorLeavesTheSampleUnchanged)
{
    // Digital silence cannot be normalised: its gain is infinite.
    open(writeSamples("silent.wav", 1, Samples(3000, 0)));
    const Samples before = samples();
    answer("NormaliseDialog", "okButton");
    run("process-normalise");
    ASSERT_EQ(prompt.entries().size(), 1u);
    EXPECT_EQ(prompt.last().text, kProcessingErrorMessage);
    EXPECT_EQ(samples(), before);
    // A process that fails must end its busy state too, so that the user can go on working with
    // the unchanged sample.
    EXPECT_FALSE(doc().busy);
    EXPECT_TRUE(window().menuBar()->isEnabled());
}

TEST_F(EditProcessTest, CancellingAnOptionDialogChangesNothing)
{
    const std::pair<const char*, const char*> dialogs[]
        = { { "process-normalise", "NormaliseDialog" }, { "process-quantise", "QuantiseDialog" },
              { "process-convert-channels", "ChannelConvertDialog" },
              { "process-sample-rate", "SampleRateDialog" },
              { "edit-strip-silence", "StripSilenceDialog" } };
    open(writeSamples("mono.wav", 1, test::testSignal(3000, 1)));
    const Samples before = samples();
    // The title shows when a document is modified, so comparing it catches a cancelled command
    // that marks the file as changed without touching its samples.
    const QString title = window().windowTitle();
    for (const auto& [item, dialog] : dialogs) {
        answer(dialog, "cancelButton");
        run(item);
        EXPECT_EQ(samples(), before) << item;
        EXPECT_EQ(doc().format.sampleRate, 44100u) << item;
        EXPECT_EQ(window().windowTitle(), title) << item;
        EXPECT_FALSE(act("edit-undo")->isEnabled()) << item;
    }
    EXPECT_TRUE(prompt.empty());
}

TEST_F(EditProcessTest, ReCutCanBeUndoneWhileSampleUndoIsOff)
{
    // Stored before this case first opens a file, so that the window starts with undo switched
    // off.
    store.writeString(kConfigGroup, "EnableUndo", "false");
    open(writeSamples("mono.wav", 1, test::testSignal(6000, 1)));
    const Samples before = samples();
    run("process-invert");
    EXPECT_NE(samples(), before);
    EXPECT_FALSE(act("edit-undo")->isEnabled()) << "sample data is not recorded";
    mouseAt(100);
    run("segment-reverse");
    EXPECT_FALSE(act("edit-undo")->isEnabled());

    // Recording is on from here, in the setting as well as in the undo record. The points are set
    // before the copy is taken, so the copy holds what Re-cut replaces.
    window().configuration().enableUndo = true;
    window().undoRecord().setRecordingEnabled(true);
    setPoints({ 2000, 5000 });
    const PointTable points = doc().points;
    run("process-recut");
    ASSERT_TRUE(act("edit-undo")->isEnabled()) << "Re-cut records the points it replaces";
    run("edit-undo");
    // The counts must agree before the loop, which uses the copy's count to index the document's
    // points.
    ASSERT_EQ(doc().points.count(), points.count());
    for (std::uint32_t i = 1; i <= points.count(); ++i)
        EXPECT_EQ(doc().points[i].position, points[i].position) << i;
}

TEST_F(EditProcessTest, OptionDialogsEnableOkOnlyForValidValues)
{
    ProcessSettings settings;
    NormaliseDialog norm(settings);
    auto* percent = norm.findChild<QLineEdit*>("levelEdit");
    auto* normOk = norm.findChild<QPushButton*>("okButton");
    // A level is a whole number and may be negative; text, an empty field and a fraction all
    // disable OK.
    const std::pair<const char*, bool> percentages[]
        = { { "100", true }, { "-100", true }, { "abc", false }, { "", false }, { "1.5", false } };
    for (const auto& [text, ok] : percentages) {
        norm.show(); // the default button answers Enter only while it is shown
        percent->setText(text);
        EXPECT_EQ(normOk->isEnabled(), ok) << text;
        QTest::keyClick(percent, Qt::Key_Return);
        EXPECT_EQ(norm.result() == QDialog::Accepted, ok)
            << "Enter confirms only when OK is enabled";
        // Clears the acceptance of this round, which would otherwise still be there for the next
        // text and hide an Enter that was ignored.
        norm.setResult(QDialog::Rejected);
    }

    SampleRateDialog rate(22050);
    auto* box = rate.findChild<QComboBox*>("rateCombo");
    auto* rateOk = rate.findChild<QPushButton*>("okButton");
    EXPECT_EQ(box->currentText(), "22050");
    // A rate has to be a whole number above zero, and a shorthand such as 44k is not expanded.
    const std::pair<const char*, bool> rates[]
        = { { "32000", true }, { "0", false }, { "44k", false }, { "", false } };
    for (const auto& [text, ok] : rates) {
        box->setEditText(text);
        EXPECT_EQ(rateOk->isEnabled(), ok) << text;
    }

    // The argument tells whether the sample is stereo now, so true offers the way to mono. Going
    // to stereo leaves a single choice.
    ChannelConvertDialog toMono(true);
    EXPECT_EQ(toMono.windowTitle(), "Convert to mono");
    EXPECT_EQ(toMono.choice(), 2) << "Merge Channels preselected";
    ChannelConvertDialog toStereo(false);
    EXPECT_EQ(toStereo.windowTitle(), "Convert to stereo");
    EXPECT_EQ(toStereo.findChildren<QRadioButton*>().size(), 1);

    // Stored settings can lie outside the sliders' ranges and are brought to the nearest end: a
    // threshold of 0 becomes 1 and a gap of 99999 becomes 15000.
    StripSilenceDialog strip(0, 99999, 1);
    EXPECT_EQ(strip.threshold(), 1);
    EXPECT_EQ(strip.gap(), 15000);
    EXPECT_EQ(strip.pointMode(), 1);
}

} // namespace sw
