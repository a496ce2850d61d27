// File > Options: the three pages on copies of the settings, Cancel that changes nothing, OK
// that applies them, the sound output opened again only for a new device or buffering, undo
// switched off with its file emptied, and the device list of a machine without sound.
#include "WindowFixture.h"
#include "app/PreferencesCommand.h"
#include "app/PreferencesDialog.h"
#include "audio/FakeWaveOut.h"
#include "document/SensitivityInput.h"
#include "editor/WindowTransport.h"
#include "util/TempFile.h"
#include "view/widgets/WaveBox.h"
#include "view/widgets/WaveRenderer.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>

#include <gtest/gtest.h>

namespace sw {

namespace {
    // Each test drives the real window and its dialogs through object names and reads the result
    // from the window's configuration, its output, its undo record or the settings store. A
    // renamed widget or settings key therefore shows up here as a failure.
    class PreferencesTest : public WindowFixture {
    protected:
        void TearDown() override { mainWindow.reset(); } // before the fake device goes

        // Opens the dialog, lets fill change it, then presses the button.
        void preferences(const char* button, std::function<void(QDialog&)> fill)
        {
            // The answer is registered before the command that brings up the dialog, because fill
            // and the button press have to happen while that dialog is open. Since fill runs
            // during this call, callers may hand in lambdas that capture their locals by
            // reference.
            answer("PreferencesDialog", button, std::move(fill));
            trigger("file-preferences");
            // Lets the event loop run briefly, so that whatever the closing dialog left queued is
            // handled before the caller's checks.
            QTest::qWait(20);
        }

        // Picks a colour for the list's item through the colour dialog.
        static void pickColour(QDialog& d, int item, const QColor& colour)
        {
            // The item has to be current before the button is clicked, because the button changes
            // the colour of the current item.
            d.findChild<QComboBox*>("colourList")->setCurrentIndex(item);
            // The timer is armed before the click because the colour dialog is modal: the click
            // does not return until the dialog closes, and the timer fires inside its event loop.
            // The colour is captured by value, as the lambda runs later. A failed ASSERT leaves
            // only the lambda, so the picker would then stay open.
            QTimer::singleShot(50, [colour] {
                auto* picker = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
                ASSERT_NE(picker, nullptr);
                picker->setCurrentColor(colour);
                picker->accept();
            });
            d.findChild<QPushButton*>("changeColourButton")->click();
        }

        // Used only by a test that points output at it. As a member of this class it is destroyed
        // before the base fixture's members, mainWindow among them, which is why TearDown drops
        // the window first.
        test::FakeWaveOut card;
    };
} // namespace

TEST_F(PreferencesTest, CancelKeepsEverythingAndOkAppliesColoursPathsAndSwitches)
{
    open(writeWav("loop.wav", 1, 4000));
    MainWindow& w = window();
    // A copy, not a reference, so the later comparisons are against the values from before any
    // dialog.
    const Configuration before = w.configuration();
    preferences("cancelButton", [](QDialog& d) {
        // The inner colour dialog is accepted here and only the outer one is cancelled, so an
        // accepted colour must still live in the dialog's own copy of the settings.
        pickColour(d, 2, QColor(0, 255, 0));
        d.findChild<QLineEdit*>("editorEdit")->setText("/opt/editor");
        d.findChild<QCheckBox*>("promptBox")->setChecked(false);
    });
    EXPECT_EQ(w.configuration().colours, before.colours) << "Cancel keeps every colour";
    EXPECT_EQ(w.configuration().externalEditor, before.externalEditor);
    EXPECT_TRUE(w.configuration().prompt);

    QImage sample;
    preferences("okButton", [&](QDialog& d) {
        pickColour(d, 0, QColor(10, 20, 30));
        pickColour(d, 2, QColor(0, 255, 0));
        // Taken after both picks and kept as an image outside the lambda, because the label
        // belongs to the dialog and can't be read once that is gone.
        sample = d.findChild<QLabel*>("colourPreview")->pixmap().toImage();
        // The sample shows the item picked last, the wave's green, not the background picked
        // before it.
        EXPECT_EQ(d.findChild<QLabel*>("colourSample")->palette().color(QPalette::Window),
            QColor(0, 255, 0));
        d.findChild<QLineEdit*>("editorEdit")->setText("/opt/editor");
        for (const char* box : { "promptBox", "buttonTextBox", "openDialogBox" })
            d.findChild<QCheckBox*>(box)->setChecked(false);
        for (const char* box : { "oneBarBox", "filterEnableBox", "oldRmbBox" })
            d.findChild<QCheckBox*>(box)->setChecked(true);
    });
    const Configuration& c = w.configuration();
    // Red sits in the lowest byte and blue in the third: 10, 20, 30 are 0A, 14, 1E in hex, which
    // gives 0x001E140A. The store keeps the same number as eight hex digits after a dollar sign.
    EXPECT_EQ(c.colours.background, 0x001E140Au);
    EXPECT_EQ(c.colours.wave, 0x0000FF00u);
    EXPECT_EQ(c.colours.line, before.colours.line);
    EXPECT_EQ(sample.pixelColor(0, 0), QColor(10, 20, 30)) << "the preview shows the new colours";
    EXPECT_EQ(c.externalEditor, "/opt/editor");
    EXPECT_FALSE(c.prompt);
    EXPECT_FALSE(c.showButtonText);
    EXPECT_FALSE(c.showOpenDialog);
    EXPECT_TRUE(c.setOneBar);
    EXPECT_TRUE(c.filterEnable);
    EXPECT_TRUE(c.oldRmb);
    EXPECT_EQ(act("play-all")->iconText(), "") << "play buttons without their legends";
    EXPECT_FALSE(act("tool-zoom")->isVisible()) << "the older right button hides four tools";
    EXPECT_EQ(w.waveBox()->contextMenuPolicy(), Qt::CustomContextMenu);
    EXPECT_EQ(
        w.waveBox()->grab().toImage().pixelColor(w.waveBox()->width() / 2, 3), QColor(10, 20, 30))
        << "the waveform is drawn in the new background";
    EXPECT_TRUE(prompt.empty());

    w.close();
    EXPECT_EQ(store.readString(kConfigGroup, "BGColour"), "$001E140A");
    EXPECT_EQ(store.readString(kConfigGroup, "prompt"), "false");
}

// The shade of what lies outside the loop region is one more colour of the list, kept with
// the others.
TEST_F(PreferencesTest, TheOutsideLoopColourIsChosenWithTheOthers)
{
    open(writeWav("loop.wav", 1, 4000));
    MainWindow& w = window();
    preferences("okButton", [](QDialog& d) {
        // Found by its text, so the test doesn't depend on the item's position. findText gives -1
        // for a missing entry, and the assertion then leaves the lambda before a colour is picked.
        const int item = d.findChild<QComboBox*>("colourList")->findText("Outside Loop");
        ASSERT_GE(item, 0);
        pickColour(d, item, QColor(200, 10, 20));
    });
    // The same byte order: red 200 is C8, green 10 is 0A and blue 20 is 14, so the value reads
    // 00140AC8.
    EXPECT_EQ(w.configuration().colours.loopShade, 0x00140AC8u);
    w.close();
    EXPECT_EQ(store.readString(kConfigGroup, "LoopShadeColour"), "$00140AC8");
}

TEST_F(PreferencesTest, TheOutputOpensAgainOnlyForANewDeviceOrBuffering)
{
    // The names are keyed by device number, while the dialog's list counts from 0: index 0 is
    // device -1, index 1 is device 0 and index 2 is device 1. Both are set up before the window
    // opens its output.
    card.names = { { -1, "Fake Mapper" }, { 0, "Fake Card" }, { 1, "Second Card" } };
    output = &card;
    open(writeWav("loop.wav", 2, 8000));
    ASSERT_TRUE(window().transport().outputOpen());
    // The baseline for the counts below, which are all relative to the opening that came with the
    // document.
    const int opens = card.opens;

    preferences("okButton", [](QDialog& d) {
        auto* list = d.findChild<QComboBox*>("deviceList");
        ASSERT_EQ(list->count(), 3);
        EXPECT_EQ(list->itemText(0), "Fake Mapper");
        EXPECT_EQ(list->itemText(2), "Second Card");
        EXPECT_EQ(list->currentIndex(), 0) << "the default device, number -1";
        EXPECT_EQ(d.findChild<QSlider*>("bufferSizeSlider")->value(), 4);
        EXPECT_EQ(d.findChild<QSlider*>("buffersSlider")->value(), 6);
        EXPECT_EQ(d.findChild<QSlider*>("bufferSizeSlider")->maximum(), WaveOutput::kMaxSeconds);
    });
    EXPECT_EQ(card.opens, opens) << "OK without touching the device does not re-open it";

    // Every count the slider offers is one the output plays with.
    int most = 0;
    // The maximum is read from the slider itself, so a wider range is tested as well. If the
    // output cut the count down, buffers() would differ from the configuration's value.
    preferences("okButton", [&most](QDialog& d) {
        QSlider* buffers = d.findChild<QSlider*>("buffersSlider");
        most = buffers->maximum();
        buffers->setValue(most);
    });
    EXPECT_EQ(window().transport().waveOutput().buffers(), most);
    EXPECT_EQ(window().configuration().buffers, most);

    preferences("okButton", [](QDialog& d) {
        d.findChild<QSlider*>("bufferSizeSlider")->setValue(2);
        d.findChild<QSlider*>("buffersSlider")->setValue(3);
    });
    // One opening for the new buffer count and one for this dialog, although it changed both
    // sliders: the changes of one OK are applied together.
    EXPECT_EQ(card.opens, opens + 2);
    EXPECT_EQ(window().transport().waveOutput().seconds(), 2);
    EXPECT_EQ(window().configuration().buffers, 3);
    EXPECT_TRUE(window().transport().outputOpen());

    preferences(
        "okButton", [](QDialog& d) { d.findChild<QComboBox*>("deviceList")->setCurrentIndex(2); });
    EXPECT_EQ(card.opens, opens + 3);
    // List index 2 must arrive as device number 1, not as 2.
    EXPECT_EQ(card.openedId, 1);
    EXPECT_EQ(window().configuration().waveOutputDevice, 1);

    trigger("file-close");
    preferences(
        "okButton", [](QDialog& d) { d.findChild<QComboBox*>("deviceList")->setCurrentIndex(1); });
    EXPECT_EQ(card.opens, opens + 3) << "without a document the output stays closed";
    // The new number reaches the closed output all the same, index 1 being device 0, so the next
    // opening would use it.
    EXPECT_EQ(window().transport().waveOutput().deviceId(), 0);
    EXPECT_TRUE(prompt.empty());
}

// A newly opened sample starts where the Preferences say: by default where the user last left
// the slider (half way at first, so slices show at once), or at a value of its own, or at 0
// with no slice active; the choice and the last position are kept between runs.
TEST_F(PreferencesTest, ANewSampleStartsAtTheChosenSensitivity)
{
    const std::string first = demo("first.wav", 1);
    const std::string second = demo("second.wav", 1);
    open(first);
    // This reference is read again after each later open, so the test relies on the window reusing
    // one document object.
    const SampleDocument& doc = window().document();
    QSlider* slider = child<QSlider>("sensitivitySlider");
    QLabel* label = child<QLabel>("sensitivityLabel");
    EXPECT_EQ(label->text(), "50%");
    EXPECT_GT(doc.boundaries.count(), 0u) << "slices show at once";

    // The slider has its own scale, so 20 percent is converted to a position first; the label
    // shows the percentage.
    slider->setValue(SensitivityInput::sliderPosition(20));
    open(second);
    EXPECT_EQ(label->text(), "20%") << "the last used";
    EXPECT_EQ(doc.threshold, SampleDocument::thresholdFor(slider->value()));

    preferences("okButton", [](QDialog& d) {
        auto* list = d.findChild<QComboBox*>("newSensitivityList");
        auto* value = d.findChild<QSpinBox*>("newSensitivityValue");
        EXPECT_EQ(list->currentText(), "The last used");
        EXPECT_FALSE(value->isEnabled());
        // Entry 2 is the fixed value and the only choice tried here that enables the number field;
        // entry 0, chosen further down, starts with no slice active.
        list->setCurrentIndex(2);
        EXPECT_TRUE(value->isEnabled());
        value->setValue(75);
    });
    open(first);
    EXPECT_EQ(label->text(), "75%");

    preferences("okButton",
        [](QDialog& d) { d.findChild<QComboBox*>("newSensitivityList")->setCurrentIndex(0); });
    open(second);
    EXPECT_EQ(label->text(), "0%");
    EXPECT_EQ(doc.threshold, SampleDocument::kLoadedThreshold);
    EXPECT_EQ(doc.boundaries.count(), 0u);

    window().close();
    EXPECT_EQ(store.readString(kConfigGroup, "NewSensitivity"), "0");
    // The 75 is kept although the choice is now 0, so it is still there if the fixed value is
    // chosen again.
    EXPECT_EQ(store.readString(kConfigGroup, "NewSensitivityValue"), "75");
    // Still the position for 20 percent: opening samples at 75 and at 0 moved the slider but must
    // not count as the user's last setting.
    EXPECT_EQ(store.readString(kConfigGroup, "LastSensitivity"),
        std::to_string(SensitivityInput::sliderPosition(20)));
}

TEST_F(PreferencesTest, WithoutASoundCardTheListSaysNoDevicesFound)
{
    window();
    preferences("okButton", [](QDialog& d) {
        auto* list = d.findChild<QComboBox*>("deviceList");
        // An empty device list still gets one entry as a notice, and OK with it selected must
        // leave the device number at -1 rather than store the entry's index.
        ASSERT_EQ(list->count(), 1);
        EXPECT_EQ(list->currentText(), "No devices found");
    });
    EXPECT_EQ(window().configuration().waveOutputDevice, -1);
}

TEST_F(PreferencesTest, UndoSwitchedOffForgetsTheSnapshotAndEmptiesItsFile)
{
    open(writeWav("loop.wav", 1, 6000));
    trigger("process-invert");
    settle();
    ASSERT_TRUE(act("edit-undo")->isEnabled());
    ASSERT_NE(window().undoRecord().file(), nullptr);
    EXPECT_GT(window().undoRecord().file()->size(), 0u);

    preferences("okButton",
        [](QDialog& d) { d.findChild<QCheckBox*>("enableUndoBox")->setChecked(false); });
    EXPECT_FALSE(act("edit-undo")->isEnabled());
    // The file object stays with the record after its contents are dropped, so it can still be
    // asked for its size.
    EXPECT_EQ(window().undoRecord().file()->size(), 0u);
    EXPECT_FALSE(window().configuration().enableUndo);
    trigger("process-invert");
    settle();
    EXPECT_FALSE(act("edit-undo")->isEnabled()) << "no sample undo while it is off";
}

// The history by default; the one-step toggle and the budget from the stored settings at the
// start, and from the dialog on OK, kept for the next run.
TEST_F(PreferencesTest, TheUndoModeAndBudgetApplyAtStartAndOnOk)
{
    // Written before the window is first used, so these values come in through the settings read
    // at the start and not through the dialog.
    store.writeString(kConfigGroup, "UndoToggles", "true");
    store.writeString(kConfigGroup, "UndoMegabytes", "300");
    open(writeWav("loop.wav", 1, 6000));
    EXPECT_EQ(window().undoRecord().mode(), UndoMode::Toggle);
    // The setting is in megabytes and the record counts bytes: 300 shifted left by 20 is
    // 314,572,800. The 1024 set below gives 2 to the power of 30.
    EXPECT_EQ(window().undoRecord().byteBudget(), std::uint64_t(300) << 20);

    preferences("okButton", [](QDialog& d) {
        auto* toggles = d.findChild<QCheckBox*>("undoToggleBox");
        EXPECT_TRUE(toggles->isChecked());
        toggles->setChecked(false);
        auto* budget = d.findChild<QSpinBox*>("undoBudgetBox");
        EXPECT_EQ(budget->value(), 300);
        budget->setValue(1024);
    });
    EXPECT_EQ(window().undoRecord().mode(), UndoMode::History);
    EXPECT_EQ(window().undoRecord().byteBudget(), std::uint64_t(1) << 30);
    // Two steps are made and one is undone, which leaves one to undo and one to redo; both
    // commands enabled at once shows that more than a single step is kept.
    trigger("process-invert");
    settle();
    trigger("process-invert");
    settle();
    trigger("edit-undo");
    settle();
    EXPECT_TRUE(act("edit-undo")->isEnabled()) << "the history keeps the step before";
    EXPECT_TRUE(act("edit-redo")->isEnabled());

    window().close();
    EXPECT_EQ(store.readString(kConfigGroup, "UndoToggles"), "false");
    EXPECT_EQ(store.readString(kConfigGroup, "UndoMegabytes"), "1024");
}

TEST(PreferencesDefaults, TheHistoryOfTwoGigabytes)
{
    MemoryConfigStore store;
    Configuration config;
    config.read(store, true);
    UndoRecord undo(false);
    // Set to the other mode first, so that History afterwards can only come from
    // applyUndoSettings. The configuration was read from an empty store and so holds the defaults.
    undo.setMode(UndoMode::Toggle);
    PreferencesCommand::applyUndoSettings(config, undo);
    EXPECT_EQ(undo.mode(), UndoMode::History);
    EXPECT_EQ(undo.byteBudget(), UndoRecord::kDefaultByteBudget);
}

TEST_F(PreferencesTest, BrowseTakesTheChosenProgram)
{
    window();
    // One answer for each Browse click, taken in order: the first goes to the control panel
    // program, the second stands for a cancelled dialog.
    files.answers = { "/usr/local/bin/mixer", "" };
    preferences("okButton", [](QDialog& d) {
        EXPECT_EQ(d.findChild<QTabWidget*>("preferencePages")->count(), 4);
        d.findChild<QPushButton*>("controlPanelBrowse")->click();
        d.findChild<QPushButton*>("editorBrowse")->click(); // cancelled: the text stays
    });
    EXPECT_EQ(files.titles, (std::vector<QString> { "Browse for file", "Browse for file" }));
    EXPECT_EQ(window().configuration().controlPanelProgram, "/usr/local/bin/mixer");
    EXPECT_EQ(window().configuration().externalEditor, "");
}

TEST(PreferencesPreview, BackgroundWaveCutLinesAndZeroLine)
{
    WaveColours c;
    // Four different values that differ only in red, so a pixel drawn in the wrong role's colour
    // can't pass by chance.
    c.background = 0x00000001;
    c.wave = 0x00000002;
    c.divider = 0x00000003;
    c.line = 0x00000004;
    const QImage image = PreferencesDialog::drawPreview(c, 456, 120);
    EXPECT_EQ(image.pixelColor(5, 0), toQColor(c.background));
    EXPECT_EQ(image.pixelColor(0, 70), toQColor(c.wave)) << "sin(24/20) swings down at x = 0";
    // The cut lines are 126 pixels apart, starting at 39; row 1 is near the top edge, away from
    // the zero line at half the height, row 60.
    for (int x : { 39, 165, 291, 417 })
        EXPECT_EQ(image.pixelColor(x, 1), toQColor(c.divider)) << x;
    EXPECT_EQ(image.pixelColor(100, 60), toQColor(c.line));
}

// Past the last cut line the preview's loop has ended: its picture is mixed with the shade.
TEST(PreferencesPreview, PastTheLastCutLineTheLoopShadeIsMixedIn)
{
    WaveColours c;
    c.background = 0x00804000;
    c.loopShade = 0x000000FF;
    const QImage image = PreferencesDialog::drawPreview(c, 456, 120);
    EXPECT_EQ(image.pixelColor(400, 2), toQColor(c.background));
    // Each channel is the mean of background and shade, rounded down: red (0 + 255) / 2 = 127,
    // green (64 + 0) / 2 = 32, blue (128 + 0) / 2 = 64. Column 400 lies before the last cut line
    // at 417 and keeps the plain background.
    EXPECT_EQ(image.pixelColor(440, 2), QColor(127, 32, 64));
    EXPECT_EQ(image.pixelColor(417, 2), toQColor(c.divider)) << "the cut line over the shade";
}

} // namespace sw
