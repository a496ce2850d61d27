#include "app/MainWindow.h"
#include "WindowFixture.h"
#include "app/BarsBeatsDialog.h"
#include "app/ColourText.h"
#include "app/FileChooser.h"
#include "app/QtMainThread.h"
#include "app/SaveCommands.h"
#include "app/SensitivityDialog.h"
#include "app/SplashWindow.h"
#include "app/UpDown.h"
#include "app/WindowToolbars.h"
#include "document/DemoLoop.h"
#include "document/GridCut.h"
#include "document/LoadMessages.h"
#include "document/PointSearch.h"
#include "document/SampleLoader.h"
#include "document/ViewGeometry.h"
#include "document/WaveProbe.h"
#include "editor/WindowTransport.h"
#include "support/ScratchDir.h"
#include "support/WaveBuilder.h"
#include "util/QueuedMainThread.h"
#include "util/RecordingPrompt.h"
#include "view/widgets/WaveBox.h"
#include "view/widgets/WaveRenderer.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cstdio>
#include <deque>
#include <memory>
#include <vector>

namespace sw {

namespace {
    using MainWindowTest = WindowFixture;
} // namespace

// Pins the state before any file is loaded: commands that need a document are disabled, opening is
// enabled, and the start raises no message box.
TEST_F(MainWindowTest, StartsWithNoDocument)
{
    MainWindow& w = window();
    EXPECT_EQ(w.windowTitle(), "Slicewright");
    EXPECT_EQ(w.statusText(1), "No File Loaded");
    EXPECT_EQ(w.statusText(3), "x1.0");
    // Streaming the name into the expectation tells which action failed, since the loop shares a
    // single source line.
    for (const char* name : { "file-close", "file-revert", "file-save-points", "file-open-points",
             "process-recut", "process-cut-8ths" })
        EXPECT_FALSE(act(name)->isEnabled()) << name;
    EXPECT_TRUE(act("file-open")->isEnabled());
    EXPECT_FALSE(child<QSlider>("sensitivitySlider")->isEnabled());
    // With no document the threshold has its own start constant; a load replaces it with
    // kLoadedThreshold, which the opening test checks.
    EXPECT_EQ(w.document().threshold, SampleDocument::kStartupThreshold);
    EXPECT_TRUE(prompt.empty());
    // Checks only that these actions can be found by object name, whatever their enabled state.
    // The other tests and the lookups by name depend on these strings, so renaming an action
    // breaks them.
    for (const char* name : { "file-open", "file-save", "edit-undo", "process-recut",
             "tempo-bars-beats", "slice-sensitivity", "view-left-channel", "edit-lock-all",
             "sampler-transfer", "sampler-profiles", "help-about" })
        EXPECT_NE(act(name), nullptr) << name;
    EXPECT_EQ(act("tempo-bars-beats")->shortcut(), QKeySequence("Ctrl+T"));
    EXPECT_EQ(act("slice-sensitivity")->shortcut(), QKeySequence("Ctrl+Y"));
    EXPECT_EQ(act("process-recut")->shortcut(), QKeySequence("Ctrl+R"));
    EXPECT_EQ(act("edit-silence")->shortcut(), QKeySequence(Qt::Key_Delete));
    EXPECT_FALSE(act("file-save")->isEnabled()) << "nothing to save";
}

// Opens a stereo and then a mono file in the same window and checks everything that depends on the
// format. The setting is written before the first open, so the window starts with it.
TEST_F(MainWindowTest, OpeningAFileSetsTitleStatusAndCommands)
{
    // The described start of a newly opened sample: no slice until the slider moves.
    store.writeString(kConfigGroup, "NewSensitivity", "0");
    const struct {
        std::uint16_t channels;
        const char* status;
    } cases[] = { { 2, "16 Bit / 44100 hz stereo" }, { 1, "16 Bit / 44100 hz mono" } };
    // The stereo case comes first on purpose of coverage: the mono file then has to hide and
    // disable controls that the stereo file had just shown. In the other order a forgotten reset
    // would pass unnoticed.
    for (const auto& c : cases) {
        const std::string path
            = writeWav(c.channels == 2 ? "stereo.wav" : "mono.wav", c.channels, 22050);
        open(path);
        MainWindow& w = window();
        EXPECT_EQ(w.windowTitle().toStdString(), fileNamePart(path) + " - Slicewright");
        EXPECT_EQ(w.statusText(1).toStdString(), c.status);
        for (const char* name : { "file-close", "file-revert", "file-save-points",
                 "file-open-points", "process-recut" })
            EXPECT_TRUE(act(name)->isEnabled()) << name;
        // A channel can be chosen only when there are two. For mono the item is disabled yet stays
        // checked, so the one channel still counts as selected.
        EXPECT_EQ(act("view-left-channel")->isEnabled(), c.channels == 2);
        EXPECT_TRUE(act("view-left-channel")->isChecked());
        EXPECT_EQ(act("channel-mode")->isVisible(), c.channels == 2) << "channel chooser";
        EXPECT_EQ(child<WaveBox>("selectedSegmentStrip")->isVisible(), c.channels == 2);
        EXPECT_TRUE(child<QSlider>("sensitivitySlider")->isEnabled());
        // Position 0 goes with the loaded threshold: the slider maps position p to 65534 - p, so 0
        // is the highest threshold it can set.
        EXPECT_EQ(child<QSlider>("sensitivitySlider")->value(), 0);
        EXPECT_EQ(child<QLabel>("sensitivityLabel")->text(), "0%");
        EXPECT_EQ(w.document().threshold, SampleDocument::kLoadedThreshold);
        EXPECT_TRUE(w.document().documentPresent);
        EXPECT_FALSE(w.document().findPending) << "the first paint ran the finder";
        EXPECT_TRUE(w.isEnabled());
        EXPECT_TRUE(child<QWidget>("waveArea")->isEnabled()) << "busy state left";
    }
    EXPECT_TRUE(prompt.empty());
}

// Three ways for an open to fail, each with its own text and icon: a readable WAV with a foreign
// format code, bytes that are no WAV at all, and a path that does not exist.
TEST_F(MainWindowTest, RefusedFilesShowTheirMessages)
{
    // A format code neither the reader nor the decoder knows.
    const std::string unknown = dir.file("unknown.wav");
    test::writeBytes(unknown,
        test::buildWav(
            { .channels = 1, .formatTag = 0x4242, .samples = test::testSignal(100, 1) }));
    const std::string junk = dir.file("junk.wav");
    // 300 bytes of the value 7 hold no RIFF header, so the failure concerns the container, not the
    // sample format as in the case above.
    test::writeBytes(junk, test::Bytes(300, 7));
    const struct {
        std::string path;
        UserPrompt::Icon icon;
        const char* text;
    } cases[] = {
        { unknown, UserPrompt::Icon::Warning,
            "File type is unrecognised;\r\nMust be 16bit uncompressed format" },
        { junk, UserPrompt::Icon::Error,
            "Unable to load file;\r\n\r\nFile is corrupted or is in an unrecognised format." },
        { dir.file("gone.wav"), UserPrompt::Icon::Warning,
            "File not found - file may have been moved or deleted" },
    };
    for (const auto& c : cases) {
        // Emptied for each case, so the count of one below means exactly one message per refused
        // file.
        prompt.clear();
        open(c.path);
        ASSERT_EQ(prompt.entries().size(), 1u) << c.path;
        EXPECT_EQ(prompt.last().text, c.text);
        EXPECT_EQ(prompt.last().icon, c.icon);
        // The title without a file name shows that a refusal leaves no half-opened document
        // behind.
        EXPECT_EQ(window().windowTitle(), "Slicewright");
    }
}

// Follows one slider movement through to the screen: position to threshold, threshold to active
// points, active points to boundaries, boundaries to divider lines in the image. The expected set
// is computed from isActive() alone, so it does not rely on the boundaries being checked.
TEST_F(MainWindowTest, SensitivitySliderPicksTheActivePointsAndDrawsThem)
{
    // The described start of a newly opened sample: no slice until the slider moves.
    store.writeString(kConfigGroup, "NewSensitivity", "0");
    open(demo("demo.wav", 1));
    MainWindow& w = window();
    SampleDocument& doc = w.document();
    ASSERT_GT(doc.points.count(), 4u) << "the finder found the hits of the demo";
    EXPECT_EQ(doc.boundaries.count(), 0u) << "no point is active before the slider moves";
    QSlider* slider = child<QSlider>("sensitivitySlider");
    // The configured colour is converted the same way as the drawing is read back, so the pixels
    // can be compared exactly.
    const QRgb divider = toQColor(w.configuration().colours.divider).rgb();
    for (const int position : { 30000, 50000, 65535 }) {
        slider->setValue(position);
        // A higher sensitivity means a lower threshold: 30000 gives 35534, 50000 gives 15534, and
        // the top position 65535 gives -1.
        EXPECT_EQ(doc.threshold, 65534 - position);
        EXPECT_EQ(child<QLabel>("sensitivityLabel")->text().toStdString(),
            SampleDocument::sensitivityLabel(position));
        std::vector<std::uint32_t> expected;
        // The point table counts from 1 to count() inclusive; a loop from 0 to count() - 1 would
        // miss the last point.
        for (std::uint32_t i = 1; i <= doc.points.count(); ++i) {
            if (doc.points[i].isActive(doc.threshold))
                expected.push_back(doc.points[i].position);
        }
        ASSERT_EQ(doc.boundaries.count(), expected.size());
        const QImage& image = w.renderer().composedImage();
        for (std::size_t i = 0; i < expected.size(); ++i) {
            // expected is a plain vector counted from 0, boundaries a table counted from 1, hence
            // the shift by one.
            EXPECT_EQ(doc.boundaries[i + 1].position, expected[i]);
            // The column comes from the same geometry class that the views use, at the width of
            // the composed image, so the check follows the window size instead of assuming one.
            const int x = ViewGeometry::of(doc, image.width()).columnOf(expected[i]);
            // Points falling on the first column or outside the image are left out of the pixel
            // check; their boundary entries were still compared above.
            if (x > 0 && x < image.width()) {
                EXPECT_EQ(image.pixel(x, image.height() / 3), divider) << "line at " << x;
            }
        }
    }
    EXPECT_EQ(child<QLabel>("sensitivityLabel")->text(), "100%");
}

// Switching the channel mode directly in the document changes nothing until the points are
// searched for again, so the test triggers the re-cut and waits for the search to end before
// counting.
TEST_F(MainWindowTest, RecutFindsThePointsAgainInSplitMode)
{
    open(demo("demo.wav", 2));
    SampleDocument& doc = window().document();
    for (std::uint32_t i = 1; i <= doc.points.count(); ++i)
        EXPECT_EQ(doc.points[i].channel, 1) << "linked mode";
    doc.channelMode = ChannelMode::Split;
    trigger("process-recut");
    settle();
    // Despite its name, left counts the points whose channel is 2. Linked mode put every point on
    // channel 1, so a single one is proof that the split search ran.
    int left = 0;
    for (std::uint32_t i = 1; i <= doc.points.count(); ++i)
        left += doc.points[i].channel == 2 ? 1 : 0;
    EXPECT_GT(left, 0) << "split mode finds points per channel";
    EXPECT_FALSE(doc.modified) << "Re-cut does not mark the document";
    EXPECT_EQ(window().statusText(1), "16 Bit / 44100 hz stereo")
        << "status restored after Cutting...";
}

// The sensitivity and the channel mode stay in sight in a small window: they have a toolbar
// row of their own instead of falling into the toolbar's overflow.
TEST_F(MainWindowTest, SliceControlsStayVisibleInASmallWindow)
{
    open(writeWav("small.wav", 2, 4000));
    settle();
    // The window is shrunk after the file is open, because the channel chooser appears only for a
    // stereo document. The event processing after it gives the toolbars a chance to lay themselves
    // out at the new size.
    window().resize(700, 450);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window()));
    QApplication::processEvents();
    for (const char* name : { "sensitivitySlider", "channelModeButton" }) {
        QWidget* w = child<QWidget>(name);
        EXPECT_TRUE(w->isVisible()) << name;
        // A widget's own position is relative to its parent, here somewhere inside a toolbar, so
        // it is mapped to window coordinates before the comparison. The whole rectangle has to
        // fit, not just its corner.
        const QRect inWindow(w->mapTo(&window(), QPoint(0, 0)), w->size());
        EXPECT_TRUE(window().rect().contains(inWindow)) << name;
    }
}

// A file cut short loads what it holds and says so once, beside its format.
TEST_F(MainWindowTest, ATruncatedFileLoadsWithANote)
{
    const std::string cut = dir.file("cut.wav");
    // The header claims 0x7FFFFFFF bytes of data while the file holds 1000 stereo frames of 16-bit
    // samples, 1000 * 2 * 2 = 4000 bytes. The document's length must come from what is present.
    test::writeBytes(cut,
        test::buildWav({ .samples = test::testSignal(1000, 2), .declaredDataSize = 0x7FFFFFFF }));
    open(cut);
    settle();
    EXPECT_EQ(window().document().dataLength(), 4000u);
    EXPECT_EQ(window().statusText(1), "16 Bit / 44100 hz stereo - file is truncated");
    EXPECT_TRUE(prompt.empty());
    // An intact file opened next must show the bare format again: the note belongs to one load and
    // may not carry over.
    open(writeWav("whole.wav", 2, 1000));
    settle();
    EXPECT_EQ(window().statusText(1), "16 Bit / 44100 hz stereo");
}

// Covers the grid cut from the unset tempo on: the question, its cancellation, the cut with one
// bar, and a second cut with smoothing that replaces the first.
TEST_F(MainWindowTest, GridCutFromTheMenuAsksForATempoAndLocksTheGrid)
{
    open(demo("demo.wav", 1)); // two bars, 4 seconds
    MainWindow& w = window();
    SampleDocument& doc = w.document();
    // Smoothing is on by default and may move the lines, so it is switched off to make the exact
    // positions below predictable.
    act("process-cut-smooth")->setChecked(false);
    prompt.script(UserPrompt::Answer::Cancel);
    trigger("process-cut-16ths");
    ASSERT_EQ(prompt.entries().size(), 1u);
    EXPECT_EQ(prompt.last().text, "No tempo information has been set!\r\nSet to one bar?");
    EXPECT_EQ(prompt.last().buttons, UserPrompt::Buttons::YesCancel);
    EXPECT_FALSE(doc.points[1].locked) << "Cancel leaves the found points";

    trigger("process-cut-16ths"); // Yes: one bar
    settle();
    EXPECT_EQ(child<QLabel>("barsLabel")->text(), "1");
    // One bar is four beats; spread over the 4 seconds of the loop that is one beat a second, 60
    // BPM.
    EXPECT_EQ(child<QLabel>("tempoLabel")->text(), "60.00 BPM");
    ASSERT_EQ(doc.points.count(), 15u) << "16 divisions, the line at either end dropped";
    for (std::uint32_t i = 1; i <= 15; ++i) {
        EXPECT_TRUE(doc.points[i].locked);
        // The data length is in bytes, and dividing and multiplying by 2 rounds down to a whole
        // 16-bit mono sample. For exactly 4 seconds at 44100 Hz, 352800 bytes, a division is 22050
        // bytes, so the first line is at 22050 + 50 = 22100.
        EXPECT_EQ(doc.points[i].position, (doc.dataLength() / 16 * i) / 2 * 2 + 50);
    }
    EXPECT_EQ(doc.boundaries.count(), 15u) << "locked points are active at 0 %";
    EXPECT_FALSE(doc.modified);

    // The tempo is known by now. Eight divisions have seven inner lines, so a count of 7 also
    // shows that the 15 locked points of the previous cut were replaced, not added to.
    act("process-cut-smooth")->setChecked(true);
    trigger("process-cut-8ths");
    settle();
    EXPECT_EQ(doc.points.count(), 7u) << "smoothing keeps the number of grid points";
    EXPECT_EQ(w.statusText(1), "16 Bit / 44100 hz mono");
}

// Each of the newer divisions puts, from the menu, the points the engine's cut puts on the
// same loop, with and without the refine step, and has its place in the submenu.
TEST_F(MainWindowTest, GridCutItemsGiveTheEnginesCut)
{
    const std::string path = demo("demo.wav", 2); // two bars, 4 seconds
    open(path);
    SampleDocument& doc = window().document();
    SampleDocument expected; // the same loop, cut by the engine alone
    loadDocument(expected, path, false, false);
    // Declared before the hooks because their lambda holds a reference to it; it has to live as
    // long as cutToGrid() can call startFinder.
    QueuedMainThread main;
    runPointSearch(expected, main); // the search after the load; the refine step runs it again
    PointChangeHooks engineHooks;
    engineHooks.startFinder = [&](SampleDocument& d) { runPointSearch(d, main); };
    // Setting the bars on both documents avoids the tempo question and gives both cuts the same
    // grid. The check that prompt is empty at the end relies on it.
    doc.bars = expected.bars = 2;
    const struct {
        const char* id;
        const char* caption;
        GridDivision division;
    } table[] = {
        { "process-cut-4ths", "Quarters", GridDivision::Quarters },
        { "process-cut-8t", "8th Triplets", GridDivision::EighthTriplets },
        { "process-cut-16t", "16th Triplets", GridDivision::SixteenthTriplets },
        { "process-cut-bars", "Bars", GridDivision::Bars },
    };
    // Reduces a table to its positions, so two tables are compared by place alone and a mismatch
    // prints as a readable list. Indices run from 1 here as well.
    const auto positions = [](const PointTable& t) {
        std::vector<std::uint32_t> out;
        for (std::uint32_t i = 1; i <= t.count(); ++i)
            out.push_back(t[i].position);
        return out;
    };
    // Neither document is reloaded between rounds: each cut starts from the result of the one
    // before. Both sides must therefore go through the same divisions in the same order, or the
    // comparison loses its meaning.
    for (const bool smooth : { false, true }) {
        act("process-cut-smooth")->setChecked(smooth);
        for (const auto& t : table) {
            // The engine asks its own prompt, so the window's recorded entries stay free of
            // anything the reference cut might raise.
            RecordingPrompt enginePrompt;
            ASSERT_TRUE(
                cutToGrid(expected, t.division, { .smooth = smooth }, enginePrompt, engineHooks));
            // The engine's cut has returned its result by now, while the window's may still have a
            // search under way; settle() has to come before the points are read.
            trigger(t.id);
            settle();
            EXPECT_EQ(act(t.id)->text(), t.caption);
            EXPECT_EQ(positions(doc.points), positions(expected.points))
                << t.id << (smooth ? " smoothed" : "");
            EXPECT_TRUE(doc.points[1].locked) << t.id;
        }
    }
    EXPECT_TRUE(prompt.empty());

    // Comparing the complete list fixes both the order of the submenu and its length, so an added
    // item has to be entered here too.
    QStringList items;
    for (const QAction* a : window().findChild<QMenu*>("menu-cut-to")->actions())
        items << a->objectName();
    EXPECT_EQ(items,
        QStringList({ "process-cut-4ths", "process-cut-8ths", "process-cut-16ths",
            "process-cut-32nds", "process-cut-8t", "process-cut-16t", "process-cut-bars" }));
}

// Clicks the arrow buttons and checks that label, tempo and document move together.
TEST_F(MainWindowTest, BarAndBeatArrowsUpdateTheTempo)
{
    open(demo("demo.wav", 2));
    UpDown* bars = child<UpDown>("barsUpDown");
    UpDown* beats = child<UpDown>("beatsUpDown");
    // The first tool button found inside an UpDown is the one that counts up, as the step from 0
    // to 1 bar below shows. Reordering the buttons in that widget would break these clicks.
    QTest::mouseClick(bars->findChildren<QToolButton*>()[0], Qt::LeftButton);
    EXPECT_EQ(child<QLabel>("barsLabel")->text(), "1");
    EXPECT_EQ(child<QLabel>("tempoLabel")->text(), "60.00 BPM");
    QTest::mouseClick(bars->findChildren<QToolButton*>()[0], Qt::LeftButton);
    QTest::mouseClick(beats->findChildren<QToolButton*>()[0], Qt::LeftButton);
    // Two bars of four beats plus one beat make 9 beats; 9 / 4 seconds * 60 = 135 BPM.
    EXPECT_EQ(child<QLabel>("tempoLabel")->text(), "135.00 BPM") << "9 beats in 4 seconds";
    EXPECT_EQ(window().document().bars, 2);
    EXPECT_EQ(window().document().beats, 1);
}

// Exercises the dialog without running it modally: keys are sent straight to it and the outcome is
// read from result(). Enter and closing take valid input, while Esc discards it even when valid.
TEST(BarsBeatsDialog, EnterTakesValidInputEscKeepsTheOld)
{
    BarsBeatsDialog dialog("1", "0", BarsBeatsDialog::Field::Beats);
    QLineEdit* bars = dialog.findChild<QLineEdit*>("barsEdit");
    QLineEdit* beats = dialog.findChild<QLineEdit*>("beatsEdit");
    bars->setText("40000");
    beats->setText("x");
    EXPECT_FALSE(dialog.inputValid());
    QTest::keyClick(&dialog, Qt::Key_Return);
    // result() is Rejected for a dialog that has not finished as well as for one that was refused,
    // so this shows that Enter did not accept, and the dialog can be used further.
    EXPECT_EQ(dialog.result(), QDialog::Rejected) << "Enter with invalid input does nothing";
    beats->setText("3");
    // The bars field still holds 40000, so the dialog accepts numbers beyond what the document can
    // store; the limit is applied later, when the window takes the value over.
    EXPECT_TRUE(dialog.inputValid());
    QTest::keyClick(&dialog, Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);

    BarsBeatsDialog other("1", "0", BarsBeatsDialog::Field::Bars);
    other.findChild<QLineEdit*>("barsEdit")->setText("7");
    QTest::keyClick(&other, Qt::Key_Escape);
    EXPECT_EQ(other.result(), QDialog::Rejected);
    BarsBeatsDialog closed("1", "0", BarsBeatsDialog::Field::Bars);
    closed.show();
    // Closing by the window frame differs from Esc: with valid input it counts as acceptance.
    closed.close();
    EXPECT_EQ(closed.result(), QDialog::Accepted) << "closing with valid input takes it";
}

// The same dialog object goes through the bad inputs first. None of them may finish it, otherwise
// the final Enter with 100 would not be a fair check of acceptance.
TEST(SensitivityDialog, OnlyWholePercentagesUpTo100)
{
    SensitivityDialog dialog("50");
    QLineEdit* edit = dialog.findChild<QLineEdit*>("sensitivityEdit");
    EXPECT_EQ(edit->maxLength(), 3);
    for (const char* bad : { "101", "-1", "", "5x" }) {
        edit->setText(bad);
        EXPECT_FALSE(dialog.inputValid()) << bad;
        QTest::keyClick(&dialog, Qt::Key_Return);
        EXPECT_EQ(dialog.result(), QDialog::Rejected) << bad;
    }
    edit->setText("100");
    QTest::keyClick(&dialog, Qt::Key_Return);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

// Takes both dialogs through the window itself, from the command to the value stored in the
// document.
TEST_F(MainWindowTest, TempoAndSensitivityDialogsFromTheirShortcuts)
{
    open(demo("demo.wav", 1));
    MainWindow& w = window();
    const auto answer = [](const char* name, const char* editName, const char* text) {
        // A modal dialog blocks inside the command that opens it, so the answer has to be
        // scheduled before trigger() is called. The timer fires in the dialog's event loop, types
        // the text and presses Enter, after which trigger() returns.
        QTimer::singleShot(50, [name, editName, text] {
            QWidget* dialog = QApplication::activeModalWidget();
            // Inside the lambda a failed assertion leaves only the lambda, not the test.
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->objectName(), name);
            QLineEdit* edit = dialog->findChild<QLineEdit*>(editName);
            edit->setText(text);
            QTest::keyClick(dialog, Qt::Key_Return);
        });
    };
    answer("BarsBeatsDialog", "barsEdit", "40000");
    trigger("tempo-bars-beats");
    // 40000 is cut down to 32767, the largest signed 16-bit value, instead of being refused or
    // wrapping to a negative number.
    EXPECT_EQ(child<QLabel>("barsLabel")->text(), "32767");
    EXPECT_EQ(w.document().bars, 32767);

    answer("SensitivityDialog", "sensitivityEdit", "100");
    trigger("slice-sensitivity");
    EXPECT_EQ(child<QSlider>("sensitivitySlider")->value(), 65535);
    EXPECT_EQ(child<QLabel>("sensitivityLabel")->text(), "100%");
    // 100 per cent is the slider's top position, and 65534 - 65535 = -1.
    EXPECT_EQ(w.document().threshold, -1);
}

// Fills the point table to its limit by hand, since a file with that many real hits would be hard
// to construct, and checks that the warning comes once and not with each slider change.
TEST_F(MainWindowTest, AFullPointTableWarnsOnce)
{
    open(writeWav("long.wav", 1, 40000));
    SampleDocument& doc = window().document();
    doc.points.setCount(0);
    // The positions rise strictly in steps of 8 bytes, from 4 up to 4 + 8 * 8191 = 65532, so the
    // table is in order and has no duplicates.
    for (std::uint32_t i = 0; i < PointTable::kMaxPoints; ++i)
        doc.points.append(SlicePoint { 4 + 8 * i, 100, 1, 0, 1, 0 });
    // The entries were changed behind the window's back, so the table's boundaries are set again
    // from the data length before the slider makes use of them.
    doc.points.setBoundaries(doc.dataLength());
    child<QSlider>("sensitivitySlider")->setValue(65535);
    ASSERT_EQ(prompt.entries().size(), 1u);
    EXPECT_EQ(prompt.last().text,
        "Found points may exceed 8192;\r\nTry cutting the file into smaller pieces!");
    EXPECT_EQ(doc.boundaries.count(), 8192u);
    child<QSlider>("sensitivitySlider")->setValue(65000);
    EXPECT_EQ(prompt.entries().size(), 1u) << "not again for every redraw";
}

// Toggles the file toolbar off and on again, checking each time that the tick in the menu and the
// toolbar's visibility agree.
TEST_F(MainWindowTest, ToolbarsFollowTheViewMenu)
{
    MainWindow& w = window();
    QWidget* fileBar = w.findChild<QWidget*>("fileToolbar");
    ASSERT_TRUE(fileBar->isVisible());
    trigger("view-file-toolbar");
    EXPECT_FALSE(fileBar->isVisible());
    EXPECT_FALSE(act("view-file-toolbar")->isChecked());
    trigger("view-file-toolbar");
    EXPECT_TRUE(fileBar->isVisible());
    EXPECT_TRUE(act("view-file-toolbar")->isChecked());
}

// Simulates leaving and returning to the program by emitting the application's state signal, since
// a test cannot rely on real focus changes.
TEST_F(MainWindowTest, AFileChangedInTheBackgroundAsksToReload)
{
    const std::string path = writeWav("take.wav", 1, 8000);
    open(path);
    emit qApp->applicationStateChanged(Qt::ApplicationInactive);
    emit qApp->applicationStateChanged(Qt::ApplicationActive);
    EXPECT_TRUE(prompt.empty()) << "unchanged file";

    emit qApp->applicationStateChanged(Qt::ApplicationInactive);
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // The modification time is moved a minute ahead, so it differs from the recorded one even on a
    // file system that keeps coarse times. The contents stay the same: the date alone is enough to
    // raise the question.
    file.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime);
    file.close();
    prompt.script(UserPrompt::Answer::No);
    emit qApp->applicationStateChanged(Qt::ApplicationActive);
    ASSERT_EQ(prompt.entries().size(), 1u);
    EXPECT_EQ(prompt.last().text, "File has changed! Reload?");
    EXPECT_EQ(prompt.last().buttons, UserPrompt::Buttons::YesNo);

    // After a refusal the new date counts as known, so the same change does not bring the question
    // back at each return.
    emit qApp->applicationStateChanged(Qt::ApplicationInactive);
    emit qApp->applicationStateChanged(Qt::ApplicationActive);
    EXPECT_EQ(prompt.entries().size(), 1u) << "not again until the date changes again";
}

// Saying Yes to a reload that cannot happen must cost nothing: the question is followed by the
// not-found message, the loaded sample stays, and sound output, released on leaving the program,
// is opened again.
TEST_F(MainWindowTest, AReloadOfADeletedFileKeepsTheDocumentPlaying)
{
    const std::string path = writeWav("gone.wav", 1, 8000);
    open(path);
    emit qApp->applicationStateChanged(Qt::ApplicationInactive);
    ASSERT_FALSE(window().transport().outputOpen()) << "left to other programs";
    ASSERT_TRUE(QFile::remove(QString::fromStdString(path)));
    prompt.script(UserPrompt::Answer::Yes);
    emit qApp->applicationStateChanged(Qt::ApplicationActive);
    ASSERT_EQ(prompt.entries().size(), 2u);
    EXPECT_EQ(prompt.entries()[0].text, "File has changed! Reload?");
    EXPECT_EQ(prompt.last().text, kFileNotFoundMessage);
    EXPECT_TRUE(window().document().documentPresent);
    EXPECT_TRUE(window().transport().outputOpen());
}

// Closing while maximised has to store the size from before, 900 by 600, or the window would have
// no sensible size to return to on the next run.
TEST_F(MainWindowTest, ClosingMaximisedKeepsTheNormalGeometry)
{
    MainWindow& w = window();
    w.resize(900, 600);
    // The waits let the resize and the maximising be processed one after the other. Without the
    // first, the normal size might not yet have taken effect when the window is maximised.
    QTest::qWait(20);
    w.showMaximized();
    QTest::qWait(50);
    w.close();
    EXPECT_EQ(store.readString(kConfigGroup, "Max"), "true");
    EXPECT_EQ(store.readString(kConfigGroup, "MWS"), "2");
    EXPECT_EQ(store.readString(kConfigGroup, "Width"), "900");
    EXPECT_EQ(store.readString(kConfigGroup, "Height"), "600");
}

// One table fixes caption, mnemonic and shortcut of each listed command. Captions are compared
// with their ampersands, so moving a mnemonic letter fails as well.
TEST_F(MainWindowTest, MenuCommandsCarryTheirCaptionsAndKeys)
{
    const struct {
        const char* name;
        const char* caption;
        const char* keys;
    } table[] = {
        { "file-open", "&Open...", "Ctrl+O" },
        { "file-save", "&Save", "Ctrl+S" },
        { "file-save-segments", "Save Segments In Loop", "Ctrl+W" },
        { "file-save-sliced", "Save Slice&d Sample...", "" },
        { "edit-use-slice-markers", "Use Slice &Markers", "Ctrl+Shift+M" },
        { "file-save-template", "Save &Midi Timing Template", "Ctrl+M" },
        { "file-save-bank", "Save To Sound Bank &File", "Ctrl+F" },
        { "file-save-template-and-bank", "Save Midi Template &And Sound Bank ...", "Ctrl+B" },
        { "file-exit", "E&xit", "Alt+F4" },
        { "edit-undo", "&Undo", "Ctrl+Z" },
        { "edit-copy-all", "&Copy All", "Ctrl+C" },
        { "edit-paste-keep-points", "Paste All And &Keep", "Ctrl+K" },
        { "edit-paste-find-points", "Paste All And Find &New", "Ctrl+V" },
        { "edit-crop", "C&rop / Trim Region", "Ctrl+E" },
        { "edit-lock-all", "&Lock All", "Ctrl+L" },
        { "edit-unlock-all", "&Unlock All", "Ctrl+U" },
        { "view-left-channel", "&Left Channel", "Ctrl+1" },
        { "view-right-channel", "&Right Channel", "Ctrl+2" },
        { "view-sound-control-panel", "Soun&dcard Control Panel...", "Ctrl+P" },
        { "process-randomise", "R&andomise", "Ctrl+A" },
        { "process-randomise-keep-points", "Ra&ndomise and keep points", "Ctrl+N" },
        { "process-recut", "&Re-cut", "Ctrl+R" },
        { "sampler-transfer", "Sample &Transfer", "Ctrl+I" },
        { "sampler-profiles", "&Profile Manager", "Ctrl+D" },
        { "edit-silence", "Silence", "Del" },
        { "edit-reverse", "Reverse", "Ins" },
        { "slice-sensitivity", "Show Sensitivity", "Ctrl+Y" },
        { "tempo-bars-beats", "ShowTempo", "Ctrl+T" },
        { "file-close", "C&lose", "" },
        { "file-revert", "&Revert", "" },
        { "file-save-points", "Save &Point File", "" },
        { "file-open-points", "Open Point File", "" },
        { "help-about", "&About Slicewright...", "" },
        { "view-segment-bar", "Selection Bar", "" },
        { "view-region-bar", "Region bar", "" },
        { "edit-add-at-current-length", "Add At Current Length", "" },
        { "process-cut-smooth", "Smooth", "" },
    };
    for (const auto& t : table) {
        QAction* a = act(t.name);
        ASSERT_NE(a, nullptr) << t.name;
        EXPECT_EQ(a->text(), t.caption) << t.name;
        EXPECT_EQ(a->shortcut(), QKeySequence(t.keys)) << t.name;
    }
    EXPECT_TRUE(act("process-cut-smooth")->isChecked());
    EXPECT_FALSE(act("edit-add-at-current-length")->isChecked());
    for (const char* hidden : { "view-work-from-top" })
        EXPECT_FALSE(act(hidden)->isVisible()) << hidden;
}

// Presses real keys on the window instead of triggering actions, which proves that the shortcuts
// are delivered and not ambiguous.
TEST_F(MainWindowTest, StandardDesktopKeysReachTheirCommands)
{
    MainWindow& w = window();
    open(demo("demo.wav", 2));
    const struct {
        QKeyCombination keys;
        const char* name;
    } table[] = {
        { QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_S), "file-save-as" },
        { QKeyCombination(Qt::ControlModifier, Qt::Key_Q),
            "file-exit" }, // last: it closes the window
    };
    // QSignalSpy can be neither copied nor moved, so the vector holds pointers. The spies are kept
    // in the same order as the table, which the index comparison below depends on.
    std::vector<std::unique_ptr<QSignalSpy>> spies;
    for (const auto& t : table)
        spies.push_back(std::make_unique<QSignalSpy>(act(t.name), &QAction::triggered));
    QSignalSpy save(act("file-save"), &QAction::triggered);
    for (std::size_t i = 0; i < std::size(table); ++i) {
        QTest::keyClick(&w, table[i].keys.key(), table[i].keys.keyboardModifiers());
        // After key i, commands 0 to i have fired once and later ones not at all. This catches a
        // key that fires twice or reaches a neighbouring command.
        for (std::size_t j = 0; j < spies.size(); ++j)
            EXPECT_EQ(spies[j]->count(), j <= i ? 1 : 0) << table[i].name << " " << table[j].name;
    }
    EXPECT_EQ(save.count(), 0) << "Ctrl+Shift+S is not Save";
    EXPECT_EQ(files.requests.size(), 1u) << "Save As asked for a name";
    EXPECT_FALSE(w.isVisible()) << "Ctrl+Q closed the window";
}

// Opening returns before the load is done, which lets the test look at the busy state in between:
// the wave area and menu bar are locked until settle() has run the load to its end.
TEST_F(MainWindowTest, BusyWhileLoading)
{
    MainWindow& w = window();
    files.answers.push_back(QString::fromStdString(demo("demo.wav", 2)));
    trigger("file-open");
    EXPECT_EQ(w.statusText(1), "Loading...");
    EXPECT_TRUE(w.document().busy);
    EXPECT_FALSE(child<QWidget>("waveArea")->isEnabled());
    EXPECT_FALSE(w.menuBar()->isEnabled());
    // Goes to the action itself, not to the disabled menu bar. The count of one dialog title shows
    // that the second command was refused, not queued.
    act("file-open")->trigger(); // no command runs while busy
    EXPECT_EQ(files.titles.size(), 1u);
    settle();
    EXPECT_TRUE(w.menuBar()->isEnabled());
    EXPECT_EQ(w.statusText(1), "16 Bit / 44100 hz stereo");
}

// The smallest window the program starts with: the tempo readout and the preview box stay on
// their toolbar, not behind its extension button, with and without the play buttons' legends.
TEST_F(MainWindowTest, TheTempoPanelStaysInSightAt640By480)
{
    open(demo("demo.wav", 2));
    MainWindow& w = window();
    // Runs with legends first and then without, resizing again each time, as the width of the play
    // buttons decides how much room the tempo panel has.
    for (const bool legends : { true, false }) {
        SCOPED_TRACE(legends ? "with legends" : "without legends");
        w.toolbars().setPlayButtonLegends(legends);
        w.resize(640, 480);
        QTest::qWait(50);
        for (const char* name : { "tempoLabel", "previewTempoSpinBox", "barsPanel", "beatsPanel",
                 "sensitivitySlider" }) {
            auto* control = child<QWidget>(name);
            ASSERT_NE(control, nullptr) << name;
            EXPECT_TRUE(control->isVisible()) << name;
            const QRect inWindow(control->mapTo(&w, QPoint(0, 0)), control->size());
            EXPECT_TRUE(w.rect().contains(inWindow)) << name;
        }
    }
}

TEST(SplashWindow, NameFadesInToWhite)
{
    SplashWindow about;
    // The one version of the build, as the command line reports it.
    const std::string reported = test::runCommand(SLICEWRIGHT_EXE " --version");
    const std::string version = reported.substr(0, reported.find('\n'));
    // rfind with start position 0 is a prefix test. The prefix has 12 characters including the
    // space, which is why substr(12) below leaves the bare version.
    ASSERT_EQ(version.rfind("slicewright ", 0), 0u) << reported;
    EXPECT_EQ(about.findChild<QLabel*>("versionLabel")->text().toStdString(),
        "Version " + version.substr(12));
    EXPECT_TRUE(about.findChild<QLabel*>("licenceLabel")
                    ->text()
                    .contains("GNU General Public License, version 3 or later"));
    about.startFade();
    EXPECT_EQ(about.fadeColour(), SplashWindow::kFadeStart);
    // The fade runs on the event loop, so the test polls for white for up to five seconds instead
    // of waiting a fixed time.
    EXPECT_TRUE(QTest::qWaitFor([&] { return about.fadeColour() == 0xFFFFFF; }, 5000));
}

// Switches the channels off in turn. The document keeps a range from firstChannel to lastChannel,
// and both ends are equal once one channel is left.
TEST_F(MainWindowTest, ChannelChoiceKeepsOneChannel)
{
    open(demo("demo.wav", 2));
    SampleDocument& doc = window().document();
    trigger("view-right-channel");
    EXPECT_FALSE(act("view-right-channel")->isChecked());
    EXPECT_EQ(doc.firstChannel, 1);
    EXPECT_EQ(doc.lastChannel, 1);
    const QImage& image = window().renderer().composedImage();
    const QRgb grey = toQColor(WaveColours {}.disabled).rgb();
    int greyPixels = 0;
    // Scans one row just below three quarters of the height, through the lower half where the
    // right channel is drawn. At a height of 400 that is row 301. One matching pixel is enough.
    for (int x = 0; x < image.width(); ++x)
        greyPixels += image.pixel(x, 3 * (image.height() / 4) + 1) == grey ? 1 : 0;
    EXPECT_GT(greyPixels, 0) << "the right trace is drawn in the disabled colour";
    // Only the left channel is on at this point, so switching it off would leave none; the command
    // is undone and the range stays at channel 1.
    trigger("view-left-channel");
    EXPECT_TRUE(act("view-left-channel")->isChecked()) << "the last checked channel stays checked";
    EXPECT_EQ(doc.firstChannel, 1);
    // The right channel has to be switched on before the left can be switched off, which leaves
    // channel 2 alone.
    trigger("view-right-channel");
    trigger("view-left-channel");
    EXPECT_EQ(doc.firstChannel, 2);
    EXPECT_EQ(doc.lastChannel, 2);
}

// Covers the gap between accepting a file and reading it. The document opened earlier is gone as
// well: a load that fails this late ends with an empty window, not with the previous sample.
TEST_F(MainWindowTest, AFileThatGoesAwayDuringTheLoadLeavesNoDocument)
{
    open(writeWav("first.wav", 2, 4000));
    const std::string path = writeWav("brief.wav", 1, 4000);
    // openPath() is called directly because the fixture's open() returns with the load already
    // done, leaving no moment at which to delete the file.
    window().openPath(QString::fromStdString(path)); // accepted; the read waits for the loop
    std::remove(path.c_str());
    settle();
    ASSERT_EQ(prompt.entries().size(), 1u);
    EXPECT_EQ(prompt.last().text,
        "Unable to load file;\r\n\r\nFile is corrupted or is in an unrecognised format.");
    EXPECT_FALSE(window().document().documentPresent);
    EXPECT_EQ(window().windowTitle(), "Slicewright");
    EXPECT_EQ(window().statusText(1), "No File Loaded");
    EXPECT_TRUE(window().menuBar()->isEnabled()) << "busy state left";
    EXPECT_FALSE(act("file-revert")->isEnabled());
}

// The setting is stored before the window is first used, since it decides which tools are shown
// from the start. The add tool has to remain while the other edit tools disappear.
TEST_F(MainWindowTest, OldRightButtonHidesTheEditToolsAndOpensTheMenu)
{
    store.writeString(kConfigGroup, "OldRMB", "true");
    MainWindow& w = window();
    for (const char* tool :
        { "tool-zoom", "tool-silence-reverse", "tool-copy-paste", "tool-save-segment" })
        EXPECT_FALSE(act(tool)->isVisible()) << tool;
    EXPECT_TRUE(act("tool-add")->isVisible());
    EXPECT_EQ(w.waveBox()->contextMenuPolicy(), Qt::CustomContextMenu);
}

// Walks one document through each answer to the save question, from Cancel over a Yes that cannot
// save to a Yes that can, and finally No on a newly opened file.
TEST_F(MainWindowTest, ModifiedDocumentAsksBeforeClosing)
{
    const std::string path = writeWav("take.wav", 1, 8000);
    open(path);
    MainWindow& w = window();
    // Setting the field is enough for the question, as no edit is needed to make it appear. The
    // later steps call notify() too, so that listeners learn of the changed flags.
    w.document().modified = true;
    prompt.script(UserPrompt::Answer::Cancel);
    trigger("file-close");
    ASSERT_EQ(prompt.entries().size(), 1u);
    EXPECT_EQ(prompt.last().text, "Save changes to " + path + "?");
    EXPECT_EQ(prompt.last().caption, "Current File Not Saved");
    EXPECT_EQ(prompt.last().buttons, UserPrompt::Buttons::YesNoCancel);
    EXPECT_TRUE(w.document().documentPresent) << "Cancel keeps the document";

    // Closing the window asks the same question as closing the file, and each question uses up one
    // scripted answer, so a new Cancel is needed.
    prompt.script(UserPrompt::Answer::Cancel);
    w.close();
    EXPECT_TRUE(w.isVisible()) << "Cancel keeps the program running";

    w.document().readOnly = true;
    w.document().notify(DocumentChange::Modified);
    prompt.script(UserPrompt::Answer::Yes);
    trigger("file-close");
    EXPECT_TRUE(w.document().documentPresent) << "Yes without a way to save keeps everything";

    w.document().readOnly = false;
    w.document().notify(DocumentChange::Modified);
    // The file is deleted first, so finding a valid WAV at that path afterwards can only mean that
    // Yes wrote it.
    std::remove(path.c_str());
    prompt.script(UserPrompt::Answer::Yes);
    trigger("file-close");
    EXPECT_FALSE(w.document().documentPresent) << "closed once the save ended";
    EXPECT_EQ(probeWaveFile(path).code, ProbeResult::Accepted) << "Yes saved the file first";

    open(path);
    w.document().modified = true;
    prompt.script(UserPrompt::Answer::No);
    trigger("file-close");
    EXPECT_FALSE(w.document().documentPresent);
    EXPECT_EQ(w.windowTitle(), "Slicewright");
    EXPECT_EQ(w.statusText(1), "No File Loaded");
    EXPECT_EQ(child<QLabel>("tempoLabel")->text(), "0.0 BPM");
    EXPECT_FALSE(act("file-revert")->isEnabled());
    // Closing puts the channel choice back to its start state: disabled, but still checked.
    EXPECT_FALSE(act("view-left-channel")->isEnabled());
    EXPECT_TRUE(act("view-left-channel")->isChecked());
}

// Reverting has its own question, which replaces the one about saving; a No leaves the changes in
// place.
TEST_F(MainWindowTest, RevertAsksAndReloads)
{
    const std::string path = writeWav("take.wav", 2, 8000);
    open(path);
    MainWindow& w = window();
    w.document().modified = true;
    prompt.script(UserPrompt::Answer::No);
    trigger("file-revert");
    ASSERT_EQ(prompt.entries().size(), 1u);
    EXPECT_EQ(prompt.last().text, "Are you sure you wish to revert to the original sample?");
    EXPECT_TRUE(w.document().modified);

    // No answer is scripted here; the prompt then answers Yes on its own. The entry count goes on
    // from the first attempt, so 2 means one question per revert.
    trigger("file-revert"); // Yes
    settle();
    EXPECT_EQ(prompt.entries().size(), 2u) << "no save prompt on revert";
    EXPECT_FALSE(w.document().modified);
    EXPECT_EQ(w.windowTitle(), "take.wav - Slicewright");
}

// Saves the points, empties the table and loads them back, comparing with a copy taken before. The
// slider is moved in between to show that loading applies the current threshold.
TEST_F(MainWindowTest, PointFilesRoundTripThroughTheMenus)
{
    open(demo("demo.wav", 2));
    MainWindow& w = window();
    SampleDocument& doc = w.document();
    ASSERT_GT(doc.points.count(), 0u);
    // Held by value, as the document's own table is emptied further down.
    const PointTable saved = doc.points;
    const std::string voz = dir.file("demo.voz");
    files.answers.push_back(QString::fromStdString(voz));
    trigger("file-save-points");
    EXPECT_EQ(files.titles.back(), "Save point file");
    EXPECT_EQ(test::readBytes(voz).size(), 98320u);
    EXPECT_TRUE(w.statusText(0).startsWith("demo.voz saved to ")) << w.statusText(0).toStdString();

    doc.points.setCount(0);
    doc.points.setBoundaries(doc.dataLength());
    // Moving the slider on the empty table brings the boundaries to 0, so any found after loading
    // must come from the file.
    child<QSlider>("sensitivitySlider")->setValue(65535);
    EXPECT_EQ(doc.boundaries.count(), 0u);
    files.answers.push_back(QString::fromStdString(voz));
    trigger("file-open-points");
    EXPECT_EQ(files.titles.back(), "Load point file");
    ASSERT_EQ(doc.points.count(), saved.count());
    for (std::uint32_t i = 1; i <= saved.count(); ++i)
        EXPECT_EQ(doc.points[i].position, saved[i].position);
    // Restoring the table alone would leave the boundaries at 0; they have to be worked out again
    // for the threshold in force.
    EXPECT_EQ(doc.boundaries.count(), doc.points.activeCount(doc.threshold))
        << "the slider was re-applied";
    EXPECT_FALSE(doc.modified);
    EXPECT_TRUE(prompt.empty());
}

// The strip is 17 pixels high with both bars, 9 with either one alone and 0 with none. Hiding both
// hands the full 17 pixels to the waveform.
TEST_F(MainWindowTest, BarSwitchesLayOutTheStrip)
{
    open(writeWav("take.wav", 1, 8000));
    QWidget* bars = child<QWidget>("barsBox");
    QWidget* wave = child<QWidget>("waveBox");
    EXPECT_EQ(bars->height(), 17);
    const int fullHeight = wave->height();
    trigger("view-segment-bar");
    EXPECT_EQ(bars->height(), 9);
    trigger("view-region-bar");
    EXPECT_EQ(bars->height(), 0);
    EXPECT_EQ(wave->height(), fullHeight + 17) << "the waveform gains the space";
    trigger("view-segment-bar");
    EXPECT_EQ(bars->height(), 9);
    window().close();
    // The final state has one bar on and the other off, so a mix-up of the two settings when
    // saving would show.
    EXPECT_EQ(store.readString(kConfigGroup, "ShowSegmentBar"), "true");
    EXPECT_EQ(store.readString(kConfigGroup, "ShowRegionBar"), "false");
}

// Separates what is written at start, the defaults, from what is written at exit, the toolbar
// layout and window state. None of it may raise a message.
TEST_F(MainWindowTest, FirstRunWritesDefaultsAndExitWritesBack)
{
    MainWindow& w = window();
    EXPECT_EQ(store.readString(kConfigGroup, "BGColour"), "$00804000");
    EXPECT_EQ(store.readString(kConfigGroup, "OpenDir"), dir.path());
    EXPECT_EQ(w.configuration().colours, WaveColours {});
    w.close();
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(store.readBytes("Toolbars", "Layout")) << "toolbar positions saved";
    EXPECT_EQ(store.readString(kConfigGroup, "MinID"), "0");
    EXPECT_EQ(store.readString(kConfigGroup, "Max"), "false");
    EXPECT_TRUE(prompt.empty());
}

// Two stored colours are replaced before the start, and the whole set is expected to return to the
// defaults rather than single entries. The pixel check confirms that the drawing uses the defaults
// too.
TEST_F(MainWindowTest, ABadColourResetsAllColours)
{
    store.writeString(kConfigGroup, "BGColour", "clWhite");
    store.writeString(kConfigGroup, "BarColour", "chartreuse-ish");
    MainWindow& w = window();
    EXPECT_EQ(w.configuration().colours, WaveColours {});
    open(writeWav("take.wav", 1, 8000));
    EXPECT_EQ(w.renderer().composedImage().pixel(5, 5), toQColor(WaveColours {}.background).rgb());
}

// The store fails from before the window exists, so both ends are covered: reading at start and
// writing at exit. The window must still come up, with the profile command disabled.
TEST_F(MainWindowTest, FailingStoreReportsAtStartAndAtExit)
{
    store.setFailing(true);
    MainWindow& w = window();
    ASSERT_FALSE(prompt.empty());
    EXPECT_EQ(prompt.entries()[0].text, "An error occured when accessing the registry!");
    EXPECT_FALSE(act("sampler-profiles")->isEnabled());
    // Cleared so that the count of one below covers the exit alone.
    prompt.clear();
    w.close();
    ASSERT_EQ(prompt.entries().size(), 1u);
    EXPECT_EQ(prompt.last().text, "Registry Update Failed!");
}

// Builds the window by hand because the startup file has to be set before it is shown. The open
// dialog is enabled in the settings, which proves that a file on the command line suppresses it
// even when that file is missing.
TEST_F(MainWindowTest, CommandLineFileThatDoesNotExist)
{
    store.writeString(kConfigGroup, "showopendialog", "true");
    mainWindow = std::make_unique<MainWindow>(MainWindow::Services {
        store, prompt, mainThread, files, PlatformDefaults { dir.path(), "" } });
    mainWindow->setStartupFile(QString::fromStdString(dir.file("missing.wav")));
    mainWindow->show();
    QTest::qWait(50);
    ASSERT_EQ(prompt.entries().size(), 1u);
    EXPECT_EQ(prompt.last().text, "Error opening file - check path!");
    EXPECT_TRUE(files.titles.empty()) << "no open dialog with a file on the command line";
}

// Two starts with the same store: the first is given a file and loads it, the second is given none
// and shows the open dialog.
TEST_F(MainWindowTest, CommandLineFileOpensAndNoFileShowsTheOpenDialog)
{
    store.writeString(kConfigGroup, "showopendialog", "true");
    const std::string path = writeWav("start.wav", 2, 4000);
    mainWindow = std::make_unique<MainWindow>(MainWindow::Services {
        store, prompt, mainThread, files, PlatformDefaults { dir.path(), "" } });
    mainWindow->setStartupFile(QString::fromStdString(path));
    mainWindow->show();
    QTest::qWait(20);
    settle();
    EXPECT_EQ(mainWindow->windowTitle(), "start.wav - Slicewright");
    // The first window has to go before the next is built. Assigning directly would construct the
    // new one while the old still exists, with both using the same services.
    mainWindow.reset();

    mainWindow = std::make_unique<MainWindow>(MainWindow::Services {
        store, prompt, mainThread, files, PlatformDefaults { dir.path(), "" } });
    mainWindow->show();
    QTest::qWait(50);
    // The list covers both starts, so one title also shows that the first start asked for nothing.
    ASSERT_EQ(files.titles.size(), 1u);
    EXPECT_EQ(files.titles[0], "Open Waveform");
}

} // namespace sw
