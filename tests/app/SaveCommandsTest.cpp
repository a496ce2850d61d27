/*
 * Drives the save commands through the window's actions and checks the files they leave, the
 * questions they ask and the state the window returns to. Replies to file dialogs, prompts and the
 * Keymap settings are queued first, then the command is triggered and its worker waited for. The
 * files are read back from a scratch folder, so results are judged by content and not by messages
 * alone. The last two tests work on the Keymap dialog and the file chooser without the window.
 */
#include "app/SaveCommands.h"
#include "WindowFixture.h"
#include "app/KeymapSettingsDialog.h"
#include "app/SliceControls.h"
#include "app/UpDown.h"
#include "document/Tempo.h"
#include "editor/WindowTransport.h"
#include "export/DlsBank.h"
#include "export/HydrogenSaveWorker.h"
#include "export/SaveCompletion.h"
#include "export/SfzBank.h"
#include "export/SoundFontBank.h"
#include "export/TemplateSaveWorker.h"
#include "support/ExportFixture.h"
#include "view/widgets/WaveBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <sys/stat.h>

namespace sw {

namespace {
    // Answers the Keymap settings when they show: adjusts them, then OK or Cancel.
    void answerKeymap(std::function<void(KeymapSettingsDialog&)> adjust = {}, bool ok = true)
    {
        // Must be called before the command, because the modal dialog blocks the caller. The timer
        // then fires inside the dialog's own event loop. The function and the choice are captured
        // by copy, as this helper has returned by that time. One call answers one dialog.
        QTimer::singleShot(50, [adjust, ok] {
            auto* dialog = qobject_cast<KeymapSettingsDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr) << "the Keymap settings are showing";
            if (adjust)
                adjust(*dialog);
            dialog->findChild<QPushButton*>(ok ? "okButton" : "cancelButton")->click();
        });
    }

    void noSmoothing(KeymapSettingsDialog& dialog)
    {
        // Smoothing changes the samples at the ends of a segment. click() is used so that the
        // dialog reacts as it does to a user, and an unticked box is left alone since a click
        // would switch smoothing on.
        QCheckBox* smooth = dialog.findChild<QCheckBox*>("smoothEndsCheck");
        if (smooth->isChecked())
            smooth->click();
    }

    std::string formType(const std::string& path)
    {
        // A RIFF file starts with its tag and a size of four bytes each, and the form type follows
        // in bytes 8 to 11. A file too short for that gives an empty string, so the comparison
        // fails instead of reading past the end.
        const test::Bytes bytes = test::readBytes(path);
        return bytes.size() < 12 ? std::string()
                                 : std::string(bytes.begin() + 8, bytes.begin() + 12);
    }

    bool exists(const std::string& path)
    {
        return std::filesystem::exists(path);
    }

    class SaveCommandsTest : public WindowFixture {
    protected:
        // A loaded sample of 8000 frames with active points at 1/4, 1/2 and 3/4.
        SampleDocument& loadSliced(const char* name, std::uint16_t channels)
        {
            // Stereo gives 8000 * 4 = 32000 bytes, so the points lie at 8000, 16000 and 24000.
            // Mono halves these numbers.
            open(writeWav(name, channels, 8000));
            SampleDocument& doc = window().document();
            const std::uint32_t quarter = doc.dataLength() / 4;
            doc.points = PointTable {};
            for (std::uint32_t i = 1; i <= 3; ++i)
                doc.points.append(SlicePoint { i * quarter, 1000, 1, 0, 1, 0 });
            doc.points.setBoundaries(doc.dataLength());
            child<QSlider>("sensitivitySlider")->setValue(65535);
            // setValue() signals nothing if the slider already stands at that value, so the
            // handler is called directly. The segments are cut at doc.boundaries, which must hold
            // the three points before a test goes on.
            window().slicing().onSensitivityChanged();
            EXPECT_EQ(doc.boundaries.count(), 3u);
            return doc;
        }

        // Triggers a command and returns the status text while its worker runs.
        QString run(const char* action)
        {
            // The status is read before the event loop runs again, while the text of the worker is
            // still up. Reading it after the wait would give the format of the sample instead.
            trigger(action);
            const QString status = window().statusText(1);
            waitSaved();
            return status;
        }

        void waitSaved()
        {
            // Both conditions are needed: the worker must have ended and the document must have
            // been released. The menu bar is checked afterwards because it is locked during a
            // save.
            EXPECT_TRUE(QTest::qWaitFor(
                [this] { return !window().saveCommands().running() && !window().document().busy; },
                30000));
            EXPECT_TRUE(window().menuBar()->isEnabled()) << "busy state left";
        }

        // The status bar's note of a save into the scratch folder: "what saved to …/folder".
        QString savedNote(const char* what)
        {
            // Just the last part of the folder's path appears in the note, after an ellipsis.
            return QString("%1 saved to \u2026/%2")
                .arg(what, QFileInfo(QString::fromStdString(dir.path())).fileName());
        }

        void answer(const std::string& path, int filterIndex = -1)
        {
            // Replies are used up in order, one for each file dialog, and a dialog that finds none
            // counts as cancelled. A negative filter index queues no choice of type, which leaves
            // the one the dialog proposed.
            files.answers.push_back(QString::fromStdString(path));
            if (filterIndex >= 0)
                files.filterAnswers.push_back(filterIndex);
        }
    };
} // namespace

// Runs the wave commands one after another on the same stereo sample. The order matters: Save As
// comes last because it makes another file the document, and the numbered requests at the end
// follow the order of the table.
TEST_F(SaveCommandsTest, WaveCommandsWriteTheirFiles)
{
    SampleDocument& doc = loadSliced("take.wav", 2);
    const std::string take = doc.fileName;
    // The second segment, bytes 8000 to 16000, is what Save Selected Segment has to write.
    doc.selection = { 8000, 16000, 1, false };
    doc.notify(DocumentChange::Selection);
    // 6/10 of the width stands for byte 19200 of 32000, which lies in the third segment.
    const int popupX = child<QWidget>("waveBox")->width() * 6 / 10; // in [16000, 24000)
    struct Written {
        std::string name;
        std::size_t bytes;
    };
    const struct {
        const char* action;
        std::string answer;
        const char* status;
        std::vector<Written> files;
        FileKind kind;
        const char* written; // what the status bar says was saved
    } table[] = {
        { "file-save", "", "Saving...", { { "take.wav", 32000 } }, FileKind::Wav, "take.wav" },
        { "file-save-selected-segment", "sel.v2", "Saving...", { { "sel.v2.wav", 8000 } },
            FileKind::Wav, "sel.v2.wav" },
        { "segment-save", "pop.wav", "Saving...", { { "pop.wav", 8000 } }, FileKind::Wav,
            "pop.wav" },
        { "file-save-region", "region.wav", "Saving region...", { { "region.wav", 16000 } },
            FileKind::Wav, "region.wav" },
        { "file-save-sliced", "sliced.aif", "Saving region...", { { "sliced.aif", 16000 } },
            FileKind::Aiff, "sliced.aif" },
        { "file-save-segments", "seg.aif", "Saving...",
            { { "seg1.aif", 8000 }, { "seg2.aif", 8000 }, { "seg3.aif", 8000 },
                { "seg4.aif", 7996 } },
            FileKind::Aiff, "4 segments" },
        { "file-save-as", "copy.AIF", "Saving...", { { "copy.AIF", 32000 } }, FileKind::Aiff,
            "copy.AIF" },
    };
    for (const auto& t : table) {
        SCOPED_TRACE(t.action);
        // Set again for each row, since a successful save can clear it.
        doc.modified = true;
        // Plain Save shows no file dialog. A reply queued for it would be taken by the next
        // command.
        if (!t.answer.empty())
            answer(dir.file(t.answer.c_str()));
        if (std::string(t.action) == "file-save-segments")
            answerKeymap(noSmoothing);
        const bool region = std::string(t.action) == "file-save-region"
            || std::string(t.action) == "file-save-sliced";
        // A stereo frame has 4 bytes. The 16002 bytes from 4000 to 20002 hold 4000 whole frames,
        // and the 2 bytes left over are not written.
        doc.leftLocator = region ? 4000 : 0; // a region of 16002 bytes gives 16000
        doc.rightLocator = region ? 20002 : doc.dataLength();
        // Save Segment works on the segment under the pointer, so the context menu has to be asked
        // for at that place first.
        if (std::string(t.action) == "segment-save")
            emit window().waveBox()->customContextMenuRequested(QPoint(popupX, 5));
        EXPECT_EQ(run(t.action).toStdString(), t.status);
        for (const Written& f : t.files) {
            const test::ReadBack back = test::readBack(dir.file(f.name.c_str()));
            EXPECT_EQ(back.kind, t.kind) << f.name;
            EXPECT_EQ(back.format.channels, 2) << f.name;
            EXPECT_EQ(back.data.size(), f.bytes) << f.name;
        }
        EXPECT_EQ(window().statusText(1), "16 Bit / 44100 hz stereo");
        EXPECT_EQ(window().statusText(0), savedNote(t.written));
        if (!t.answer.empty()) {
            EXPECT_EQ(files.requests.back().title, "Save Waveform As");
            EXPECT_EQ(files.requests.back().filters,
                QStringList({ "AIFF (Apple) (*.aif)", "Wave (Microsoft) (*.wav)" }));
            EXPECT_EQ(files.requests.back().filterIndex, 1);
            EXPECT_EQ(files.requests.back().defaultSuffix, "wav");
        }
    }
    // The name was kept from the start, because Save As has changed doc.fileName by now.
    const test::ReadBack whole = test::readBack(take);
    EXPECT_TRUE(std::equal(whole.data.begin(), whole.data.end(), doc.buffer.data()))
        << "Save wrote the sample itself";
    // Save itself made no request, so index 0 belongs to the second row of the table and index 5
    // to the last.
    EXPECT_EQ(files.requests[0].fileName, "*.wav") << "Save Selected Segment";
    EXPECT_EQ(files.requests[1].fileName, "") << "Save Segment";
    EXPECT_EQ(files.requests[4].fileName.toStdString(), take) << "Save Segments In Loop";
    EXPECT_EQ(files.requests[5].fileName.toStdString(), dir.file("take")) << "Save As";
    EXPECT_EQ(files.requests[5].folder.toStdString(), dir.path()) << "the folder of the last save";
    EXPECT_EQ(doc.fileName, dir.file("copy.AIF")) << "Save As makes the copy the document";
    EXPECT_FALSE(doc.modified);
    EXPECT_EQ(window().windowTitle(), "copy.AIF - Slicewright");
    EXPECT_EQ(window().configuration().recentFiles[0], dir.file("copy.AIF"));
    EXPECT_TRUE(act("file-reopen-1")->isVisible());
    EXPECT_EQ(act("file-reopen-1")->text().toStdString(), dir.file("copy.AIF"));
    EXPECT_TRUE(prompt.empty());
}

// The workers take the type from the name's ending, so a name that ends in neither type's
// extension gets the one of the type chosen in the dialog.
TEST_F(SaveCommandsTest, ANameWithoutAWaveExtensionGetsTheChosenType)
{
    loadSliced("take.wav", 1);
    // Filter 0 is AIFF and 1 is Wave. A known extension wins over the filter whatever its case, so
    // "cut.AIF" stays AIFF under filter 1, while "cut.mp3" keeps its ending and gets ".aif" added.
    const struct {
        const char* answer;
        int filter;
        const char* written;
        FileKind kind;
    } table[] = {
        { "cut", 0, "cut.aif", FileKind::Aiff },
        { "cut", 1, "cut.wav", FileKind::Wav },
        { "cut.AIF", 1, "cut.AIF", FileKind::Aiff },
        { "cut.Wav", 0, "cut.Wav", FileKind::Wav },
        { "cut.mp3", 0, "cut.mp3.aif", FileKind::Aiff },
    };
    for (const auto& t : table) {
        SCOPED_TRACE(std::string(t.answer) + " with filter " + std::to_string(t.filter));
        // A new folder for each row, so that no file of an earlier row is there to be replaced or
        // mistaken for the result.
        const test::ScratchDir out;
        answer(out.file(t.answer), t.filter);
        run("file-save-region");
        ASSERT_TRUE(exists(out.file(t.written)));
        EXPECT_EQ(test::readBack(out.file(t.written)).kind, t.kind);
    }
}

// Takes the window through no document, a read-only one, a selection, a writable copy and closing,
// and checks the actions at each stage.
TEST_F(SaveCommandsTest, EnablingFollowsTheDocument)
{
    const char* const always[] = { "file-save-as", "file-save-region", "file-save-segments",
        "file-save-sliced", "file-save-template", "file-save-bank", "file-save-template-and-bank",
        "segment-save" };
    window();
    for (const char* name : always)
        EXPECT_FALSE(act(name)->isEnabled()) << name;
    EXPECT_FALSE(act("file-save")->isEnabled());
    EXPECT_FALSE(act("file-save-selected-segment")->isEnabled());

    const std::string path = writeWav("locked.wav", 1, 4000);
    // The permission is taken away before the file is opened, so the document is read-only from
    // the start.
    std::filesystem::permissions(
        path, std::filesystem::perms::owner_write, std::filesystem::perm_options::remove);
    open(path);
    for (const char* name : always)
        EXPECT_TRUE(act(name)->isEnabled()) << name;
    EXPECT_FALSE(act("file-save")->isEnabled()) << "a read-only file is not saved in place";
    EXPECT_FALSE(act("file-save-selected-segment")->isEnabled()) << "no segment selected";
    window().document().selection = { 0, 400, 0, false };
    // The actions follow the notification. Setting the selection alone would not refresh them.
    window().document().notify(DocumentChange::Selection);
    EXPECT_TRUE(act("file-save-selected-segment")->isEnabled());

    answer(dir.file("writable.wav"));
    // Save As makes the new file the document, and with it the read-only state of the old one no
    // longer counts.
    run("file-save-as");
    EXPECT_TRUE(act("file-save")->isEnabled()) << "the copy can be saved in place";
    EXPECT_TRUE(act("file-revert")->isEnabled());

    trigger("file-close");
    for (const char* name : always)
        EXPECT_FALSE(act(name)->isEnabled()) << name;
    EXPECT_FALSE(act("file-save")->isEnabled());
}

// A save that fails must keep the document modified, write no note and offer another try.
TEST_F(SaveCommandsTest, AFailedSaveAsksItsQuestionAndLeavesNoFile)
{
    SampleDocument& doc = loadSliced("take.wav", 1);
    const std::string nowhere = dir.file("missing-folder/out.wav");
    const struct {
        const char* action;
        const char* question;
        const char* rerunTitle; // the dialog a Yes shows again
    } table[] = {
        { "file-save-as", kSaveFileError, "Save Waveform As" },
        { "file-save-region", kSaveFileError, "Save Waveform As" },
        { "file-save-sliced", kSaveFileError, "Save Waveform As" },
        { "file-save-segments", kSaveFilesError, "Save Waveform As" },
    };
    for (const auto& t : table) {
        SCOPED_TRACE(t.action);
        prompt.clear();
        files.requests.clear();
        answer(nowhere); // the first try fails, the second dialog is cancelled
        // One Keymap answer serves both file dialogs: the rerun after a Yes starts again at the
        // file dialog and does not show the settings a second time.
        if (std::string(t.action) == "file-save-segments")
            answerKeymap();
        prompt.script(UserPrompt::Answer::Yes);
        doc.modified = true;
        // Announced so that the title shows the star, which must still be there after the failure.
        window().model().announce(DocumentChange::Modified);
        run(t.action);
        ASSERT_EQ(prompt.entries().size(), 1u);
        EXPECT_EQ(prompt.last().text, t.question);
        EXPECT_EQ(prompt.last().buttons, UserPrompt::Buttons::YesNo);
        ASSERT_EQ(files.requests.size(), 2u) << "Yes showed the dialog again";
        EXPECT_EQ(files.requests.back().title, t.rerunTitle);
        EXPECT_FALSE(exists(nowhere));
        EXPECT_TRUE(doc.modified);
        EXPECT_EQ(window().statusText(0), "") << "no note of a save that failed";
        EXPECT_EQ(window().windowTitle(), "take.wav* - Slicewright");
    }

    // Save into a file that cannot be written: its Yes offers Save As.
    prompt.clear();
    files.requests.clear();
    // Save writes to the document's own name without asking, so the name itself is made
    // impossible. A Yes then leads to one dialog, which proposes the name without its extension.
    doc.fileName = nowhere;
    prompt.script(UserPrompt::Answer::Yes);
    run("file-save");
    ASSERT_EQ(prompt.entries().size(), 1u);
    EXPECT_EQ(prompt.last().text, kSaveFileError);
    ASSERT_EQ(files.requests.size(), 1u);
    EXPECT_EQ(files.requests[0].fileName.toStdString(), dir.file("missing-folder/out"));
    EXPECT_TRUE(doc.modified);

    // Closing with Yes to the save prompt keeps the document when that save fails.
    prompt.clear();
    files.requests.clear();
    // The replies are used in this order: the first accepts saving, the second declines another
    // name when that save fails. The close must then be given up, or the changes would be lost.
    prompt.script(UserPrompt::Answer::Yes); // save changes
    prompt.script(UserPrompt::Answer::No); // no other name
    trigger("file-close");
    ASSERT_EQ(prompt.entries().size(), 2u);
    EXPECT_EQ(prompt.last().text, kSaveFileError);
    EXPECT_TRUE(doc.documentPresent) << "the changes are not thrown away";
    EXPECT_TRUE(files.requests.empty());

    // A Pinnacle bank whose segment files fail is not written, and says so.
    prompt.clear();
    answerKeymap();
    answer(dir.file("missing-folder/bank.pbf"));
    run("file-save-bank");
    ASSERT_EQ(prompt.entries().size(), 1u);
    EXPECT_EQ(prompt.last().icon, UserPrompt::Icon::Error);
    EXPECT_NE(prompt.last().text.find("no bank was written"), std::string::npos);
    // The segment files are written for the bank, so when they fail the bank must not be left
    // behind without them.
    EXPECT_FALSE(exists(dir.file("missing-folder/bank.pbf")));
    EXPECT_EQ(window().statusText(0), "");
    EXPECT_EQ(doc.boundaries.count(), 3u);
}

// A save stops playback first. An earlier numbered set is replaced only after one question
// for the whole set; a single read-only file only after its own question.
TEST_F(SaveCommandsTest, ReplacingAskedOnceForASetAndSavesStopPlayback)
{
    SampleDocument& doc = loadSliced("take.wav", 1);
    const test::Bytes old { 'o', 'l', 'd' };
    // The sample gives four files and three of them exist already, so the one question must name 3
    // and not 4.
    for (const char* name : { "seg1.wav", "seg2.wav", "seg3.wav" })
        test::writeBytes(dir.file(name), old);
    WaveOutput& engine = window().transport().waveOutput();

    // No comes first, because the old files must still be there for the round with Yes.
    for (const UserPrompt::Answer reply : { UserPrompt::Answer::No, UserPrompt::Answer::Yes }) {
        const bool yes = reply == UserPrompt::Answer::Yes;
        SCOPED_TRACE(yes ? "Yes" : "No");
        trigger("play-loop");
        ASSERT_TRUE(engine.isPlaying());
        prompt.clear();
        prompt.script(reply);
        answerKeymap(noSmoothing);
        answer(dir.file("seg.wav"));
        run("file-save-segments");
        ASSERT_EQ(prompt.entries().size(), 1u);
        EXPECT_EQ(prompt.last().text, "Replace 3 existing files?");
        EXPECT_EQ(prompt.last().buttons, UserPrompt::Buttons::YesNo);
        EXPECT_EQ(exists(dir.file("seg4.wav")), yes);
        EXPECT_EQ(test::readBytes(dir.file("seg1.wav")) == old, !yes);
        // Playback goes on after No, as no save has started. It is stopped by hand below, so that
        // the next round begins from silence.
        EXPECT_EQ(engine.isPlaying(), !yes) << "only a save that runs stops playback";
        trigger("play-stop");
    }

    const std::string locked = dir.file("locked.wav");
    test::writeBytes(locked, old);
    ::chmod(locked.c_str(), 0444);
    // Again No before Yes. After Yes the content must have changed although the file was
    // read-only.
    for (const UserPrompt::Answer reply : { UserPrompt::Answer::No, UserPrompt::Answer::Yes }) {
        prompt.clear();
        prompt.script(reply);
        answer(locked);
        run("file-save-region");
        ASSERT_EQ(prompt.entries().size(), 1u);
        EXPECT_EQ(prompt.last().text, "locked.wav is read-only.\r\n\r\nReplace it anyway?");
        EXPECT_EQ(test::readBytes(locked) == old, reply == UserPrompt::Answer::No);
    }
    EXPECT_EQ(doc.boundaries.count(), 3u);
}

TEST_F(SaveCommandsTest, CancelledKeymapWritesNothing)
{
    loadSliced("take.wav", 1);
    for (const char* action : { "file-save-segments", "file-save-template", "file-save-bank",
             "file-save-template-and-bank" }) {
        SCOPED_TRACE(action);
        // With a length in bars set, the template commands have no tempo to ask for and go
        // straight to the Keymap settings.
        window().document().bars = 1;
        // No file reply is queued, because the cancel must end the command before any file dialog.
        answerKeymap({}, false);
        trigger(action);
        EXPECT_TRUE(files.requests.empty()) << "no file dialog after Cancel";
        EXPECT_FALSE(window().saveCommands().running());
    }
    EXPECT_TRUE(prompt.empty());
}

TEST_F(SaveCommandsTest, MidiTemplateAsksForATempoAndWritesTheChosenFormat)
{
    SampleDocument& doc = loadSliced("take.wav", 2);
    // Without bars the command must first ask for a tempo. The Yes queued below sets one bar,
    // which the label and the tempo then show.
    ASSERT_EQ(doc.bars, 0);
    prompt.script(UserPrompt::Answer::Yes);
    // The checks run while the dialog is open, as its state for this command can be seen then.
    answerKeymap([](KeymapSettingsDialog& dialog) {
        EXPECT_EQ(dialog.helpTopic(), 13);
        EXPECT_TRUE(dialog.mapping().openedForTemplate());
    });
    answer(dir.file("loop.mid"), 1);
    EXPECT_EQ(run("file-save-template").toStdString(), TemplateSaveWorker::kStatusText);
    ASSERT_EQ(prompt.entries().size(), 1u);
    EXPECT_EQ(prompt.last().text, "No tempo information has been set!\r\nSet to one bar?");
    EXPECT_EQ(child<QLabel>("barsLabel")->text(), "1");
    EXPECT_GT(doc.tempo, 0.0);
    EXPECT_EQ(child<QLabel>("tempoLabel")->text().toStdString(), tempoLabel(doc.tempo));
    ASSERT_EQ(files.requests.size(), 1u);
    EXPECT_EQ(files.requests[0].title, "Save Midi File As");
    EXPECT_EQ(files.requests[0].filters,
        QStringList({ "Midi Format 0 Files (*.mid)", "Midi Format 1 Files (*.mid)" }));
    EXPECT_EQ(files.requests[0].fileName.toStdString(), doc.fileName);
    const test::Bytes midi = test::readBytes(dir.file("loop.mid"));
    // A MIDI header takes 14 bytes and the head of a track 8 more, so a file with any events is
    // longer than 22.
    ASSERT_GT(midi.size(), 22u);
    EXPECT_EQ(std::string(midi.begin(), midi.begin() + 4), "MThd");
    // The format is a two-byte number, high byte first, at offset 8, so byte 9 holds its value.
    EXPECT_EQ(midi[9], 1) << "format 1 from the second file type";
    EXPECT_EQ(window().statusText(1), "16 Bit / 44100 hz stereo");
    EXPECT_EQ(window().statusText(0), savedNote("loop.mid"));
    EXPECT_EQ(window().configuration().saveMidDir, dir.path());

    // Split mode writes one template per channel.
    doc.channelMode = ChannelMode::Split;
    // The prompts are not cleared before this second save, so a count that stays at 1 shows that
    // the tempo question was not repeated.
    answerKeymap();
    answer(dir.file("split.mid"), 0);
    run("file-save-template");
    EXPECT_TRUE(exists(dir.file("splitL.mid")));
    EXPECT_TRUE(exists(dir.file("splitR.mid")));
    EXPECT_EQ(window().statusText(0), savedNote("2 templates"));
    EXPECT_EQ(prompt.entries().size(), 1u) << "the tempo is set now";
}

// The name's ending picks the kind of bank. An unknown one such as ".bnk" is saved as a SoundFont
// under the name it has. GIG and DLS files share one form type, so the status text is what tells
// those two apart.
TEST_F(SaveCommandsTest, SoundBankFormatFollowsTheExtension)
{
    SampleDocument& doc = loadSliced("take.wav", 1);
    const struct {
        const char* name;
        const char* status;
        const char* form;
        std::vector<std::string> messages;
    } table[] = {
        { "bank.sf2", "Saving SoundFont...", "sfbk", {} },
        { "bank.dls", "Saving DLS file...", "DLS ", {} },
        { "bank.gig", "Saving GIG file...", "DLS ", {} }, // no GigaSampler to tell here
        { "bank.bnk", "Saving SoundFont...", "sfbk", {} },
    };
    for (const auto& t : table) {
        SCOPED_TRACE(t.name);
        prompt.clear();
        answerKeymap([](KeymapSettingsDialog& dialog) { EXPECT_EQ(dialog.helpTopic(), 3); });
        answer(dir.file(t.name));
        EXPECT_EQ(run("file-save-bank").toStdString(), t.status);
        EXPECT_EQ(formType(dir.file(t.name)), t.form);
        std::vector<std::string> shown;
        for (const auto& e : prompt.entries())
            shown.push_back(e.text);
        EXPECT_EQ(shown, t.messages);
        EXPECT_EQ(files.requests.back().title, "Save Sound Bank As");
        EXPECT_EQ(files.requests.back().fileName.toStdString(), doc.fileName);
        // The proposed type stays SoundFont in each round, whatever kind was saved in the round
        // before.
        EXPECT_EQ(files.requests.back().filterIndex, 3) << "Sound Font 2.0 files";
        EXPECT_EQ(files.requests.back().filters,
            QStringList({ "DownLoadable Sound files - Level 1 (*.dls)",
                "GigaSampler Instrument files (*.gig)", "Pinnacle Bank files (*.pbf)",
                "Sound Font 2.0 files (*.sf2)", "SFZ instrument (*.sfz)",
                "Hydrogen drumkit (*.h2drumkit)" }));
        EXPECT_EQ(files.requests.back().defaultSuffix, "sf2");
        EXPECT_EQ(window().statusText(1), "16 Bit / 44100 hz mono");
    }
    EXPECT_EQ(doc.boundaries.count(), 3u) << "the points are as before";
}

TEST_F(SaveCommandsTest, DlsRefusesLinkedStereoAndPinnacleWritesItsSegments)
{
    SampleDocument& doc = loadSliced("take.wav", 2);
    answerKeymap();
    answer(dir.file("bank.dls"));
    // run() is not used, since the refusal comes before any worker starts. The message is there
    // when trigger() returns and the document must not be left busy.
    trigger("file-save-bank");
    ASSERT_EQ(prompt.entries().size(), 1u);
    EXPECT_EQ(prompt.last().text, DlsBank::kStereoRefusal);
    EXPECT_EQ(prompt.last().icon, UserPrompt::Icon::Error);
    EXPECT_FALSE(exists(dir.file("bank.dls")));
    EXPECT_FALSE(doc.busy);

    prompt.clear();
    answerKeymap(noSmoothing);
    answer(dir.file("bank.pbf"));
    EXPECT_EQ(run("file-save-bank").toStdString(), "Saving PBF file...");
    EXPECT_TRUE(prompt.empty());
    const test::Bytes bank = test::readBytes(dir.file("bank.pbf"));
    ASSERT_GT(bank.size(), 8u);
    EXPECT_EQ(std::string(bank.begin(), bank.begin() + 8), "Pinnacle");
    // The Pinnacle bank gets separate mono files for left and right. Four segments make 8 files,
    // and with the bank itself the note counts 9.
    for (const char* segment : { "bank1L.wav", "bank1R.wav", "bank4L.wav", "bank4R.wav" }) {
        const test::ReadBack back = test::readBack(dir.file(segment));
        EXPECT_EQ(back.format.channels, 1) << segment;
    }
    // A stereo segment of 8000 bytes splits into 4000 for each side.
    EXPECT_EQ(test::readBack(dir.file("bank1L.wav")).data.size(), 4000u);
    EXPECT_EQ(window().statusText(0), savedNote("9 files")) << "the bank and 8 segment files";
    // Writing the two sides must not leave the document in split mode.
    EXPECT_EQ(doc.channelMode, ChannelMode::Linked) << "back in linked mode";
    EXPECT_EQ(doc.boundaries.count(), 3u);
    EXPECT_EQ(window().configuration().saveSFDir, dir.path());
}

TEST_F(SaveCommandsTest, TemplateAndBankShowTheKeymapOnce)
{
    SampleDocument& doc = loadSliced("take.wav", 1);
    doc.bars = 1;
    int shown = 0;
    answerKeymap([&shown](KeymapSettingsDialog&) { ++shown; });
    // The replies go to the template first and to the bank second, in the order the command asks.
    answer(dir.file("both.mid"));
    answer(dir.file("both.sf2"));
    trigger("file-save-template-and-bank");
    // The bank's dialog comes up once the template has been dealt with. Waiting for both requests
    // first keeps waitSaved() from ending in the gap between the two saves.
    EXPECT_TRUE(QTest::qWaitFor([&] { return files.requests.size() == 2; }, 30000));
    waitSaved();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(files.requests[1].title, "Save Sound Bank As");
    EXPECT_EQ(files.requests[1].fileName.toStdString(), dir.file("both.sf2"))
        << "the bank name follows the template's";
    EXPECT_TRUE(exists(dir.file("both.mid")));
    EXPECT_EQ(formType(dir.file("both.sf2")), "sfbk");
    // The note left standing is that of the bank, the later of the two saves.
    EXPECT_EQ(window().statusText(0), savedNote("both.sf2"));
    EXPECT_TRUE(prompt.empty());
}

// The open instruments: an SFZ instrument with its folder of segments, and a Hydrogen kit,
// which the combined command saves with a song beside the MIDI template.
TEST_F(SaveCommandsTest, SfzAndHydrogenKitsFromTheBankCommands)
{
    SampleDocument& doc = loadSliced("take.wav", 2);
    doc.bars = 0; // 8000 frames as one beat: 331 BPM
    doc.beats = 1;
    // One beat of 8000 frames at 44100 Hz gives 44100 * 60 / 8000 = 330.75 BPM. The tempo is
    // worked out here, so the commands find one and ask nothing.
    UpdateTempo(doc);
    answerKeymap([](KeymapSettingsDialog& dialog) { EXPECT_EQ(dialog.helpTopic(), 3); });
    answer(dir.file("kit.sfz"));
    EXPECT_EQ(run("file-save-bank").toStdString(), SfzBank::kStatusText);
    EXPECT_TRUE(prompt.empty()) << prompt.last().text;
    EXPECT_TRUE(exists(dir.file("kit.sfz")));
    EXPECT_EQ(window().statusText(0), savedNote("kit.sfz"));
    // The segment files go into a folder named after the instrument and keep both channels, unlike
    // those of the Pinnacle bank.
    EXPECT_EQ(test::readBack(dir.file("kit/kit4.wav")).format.channels, 2);
    EXPECT_TRUE(files.requests.back().filters.contains("SFZ instrument (*.sfz)"));
    EXPECT_TRUE(files.requests.back().filters.contains("Hydrogen drumkit (*.h2drumkit)"));

    answerKeymap();
    answer(dir.file("drums.h2drumkit"));
    EXPECT_EQ(run("file-save-bank").toStdString(), HydrogenSaveWorker::kStatusText);
    EXPECT_TRUE(prompt.empty()) << prompt.last().text;
    const test::Bytes kit = test::readBytes(dir.file("drums.h2drumkit"));
    ASSERT_GT(kit.size(), 2u);
    EXPECT_EQ(kit[0], 0x1f) << "gzip";
    EXPECT_EQ(window().statusText(0), savedNote("drums.h2drumkit"));
    EXPECT_FALSE(exists(dir.file("drums.h2song"))) << "the bank command alone writes no song";

    answerKeymap();
    answer(dir.file("groove.mid"));
    answer(dir.file("groove.h2drumkit"));
    trigger("file-save-template-and-bank");
    // The requests add up over the whole test: one for the SFZ file, one for the first kit and two
    // for this command.
    EXPECT_TRUE(QTest::qWaitFor([&] { return files.requests.size() == 4; }, 30000));
    waitSaved();
    EXPECT_TRUE(prompt.empty()) << prompt.last().text;
    EXPECT_TRUE(exists(dir.file("groove.mid")));
    EXPECT_TRUE(exists(dir.file("groove.h2drumkit")));
    const test::Bytes song = test::readBytes(dir.file("groove.h2song"));
    // The song names its kit by the name of the file without extension, so the two belong
    // together.
    EXPECT_NE(
        std::string(song.begin(), song.end()).find("<drumkit>groove</drumkit>"), std::string::npos);
    EXPECT_EQ(doc.boundaries.count(), 3u);
}

// The bank commands check every file before they write the first: a bank whose folder is
// missing, or an instrument whose folder name a file holds, shows the command's box with the
// reason, and nothing of it (nor of the segment files of a Pinnacle bank) is written.
TEST_F(SaveCommandsTest, BanksAreCheckedBeforeAnythingIsWritten)
{
    SampleDocument& doc = loadSliced("take.wav", 1);
    doc.bars = 1;
    UpdateTempo(doc);
    // A plain file called "taken" stands where the SFZ save needs a folder of that name for
    // "taken.sfz".
    test::writeBytes(dir.file("taken"), { 't' });
    const std::string missing = dir.file("none/x");
    const struct {
        const char* action;
        std::string name;
        std::string box;
        std::string reason;
    } cases[] = {
        { "file-save-bank", missing + ".sf2", SoundFontBank::kErrorMessage,
            "Cannot create " + missing + ".sf2: No such file or directory" },
        { "file-save-bank", dir.file("taken.sfz"), SfzBank::kErrorMessage,
            "Cannot make the folder " + dir.file("taken") + ": File exists" },
        { "file-save-bank", missing + ".pbf",
            "Error saving the segment files of the Pinnacle bank; no bank was written.",
            "Cannot create " + missing + "1.wav: No such file or directory" },
        { "file-save-bank", missing + ".h2drumkit", HydrogenSaveWorker::kErrorMessage,
            "Cannot create " + missing + ".h2drumkit: No such file or directory" },
        { "file-save-template", missing + ".mid", TemplateSaveWorker::kErrorMessage,
            "Cannot create " + missing + ".mid: No such file or directory" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        prompt.clear();
        answerKeymap();
        answer(c.name);
        run(c.action);
        ASSERT_EQ(prompt.entries().size(), 1u);
        EXPECT_EQ(prompt.last().icon, UserPrompt::Icon::Error);
        // The message has the fixed text in front and the reason of the system at its end. What
        // stands between the two is left open.
        EXPECT_EQ(prompt.last().text.rfind(c.box, 0), 0u) << prompt.last().text;
        EXPECT_TRUE(prompt.last().text.ends_with(c.reason)) << prompt.last().text;
        EXPECT_FALSE(doc.busy);
    }
    // Lists what is in the folder after all the failed saves. A directory is read in no fixed
    // order, hence the sort before the comparison.
    std::vector<std::string> left;
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
        left.push_back(e.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string> { "take.wav", "taken" }));
}

// Shows one dialog object several times, so settings made in one part carry over to the next
// unless they are undone.
TEST(KeymapSettingsDialog, LimitWarningAndControls)
{
    KeymapSettingsDialog dialog;
    const auto label
        = [&](const char* name) { return dialog.findChild<QLabel*>(name)->text().toStdString(); };
    QPushButton* ok = dialog.findChild<QPushButton*>("okButton");
    QLabel* warning = dialog.findChild<QLabel*>("noteWarningLabel");
    // run() blocks until the dialog closes, so a timer presses Cancel. What the dialog worked out
    // for the given number of points, such as the state of OK, can be read after the return.
    const auto showFor = [&](std::uint32_t points, bool forTemplate) {
        QTimer::singleShot(
            30, &dialog, [&] { dialog.findChild<QPushButton*>("cancelButton")->click(); });
        dialog.run(points, forTemplate);
    };
    // 79 and 80 segments from note 48; wave files need no notes, so for them the warning
    // shows but OK stays.
    const struct {
        std::uint32_t points;
        bool needsNotes;
        bool warns;
        bool okEnabled;
    } limits[] = { { 78, true, false, true }, { 79, true, true, false }, { 79, false, true, true },
        { 300, false, true, true } };
    // There is one segment more than points. 78 points give 79 segments on notes 48 to 126, which
    // is accepted, while 79 points give 80 and bring the warning.
    for (const auto& l : limits) {
        SCOPED_TRACE(testing::Message() << l.points << (l.needsNotes ? " notes" : " files"));
        bool enabled = false, hidden = false;
        QTimer::singleShot(30, &dialog, [&] {
            enabled = ok->isEnabled();
            hidden = warning->isHidden();
            // A click on a disabled button does nothing in Qt. The dialog then stays open and has
            // to be cancelled, or run() would not return.
            ok->click(); // refused while the warning shows
            if (dialog.isVisible())
                dialog.findChild<QPushButton*>("cancelButton")->click();
        });
        const bool accepted = dialog.run(l.points, false, l.needsNotes);
        EXPECT_EQ(enabled, l.okEnabled);
        EXPECT_EQ(hidden, !l.warns);
        EXPECT_EQ(accepted, l.okEnabled);
        EXPECT_EQ(warning->text(), "WARNING! -  Samples exceed available notes");
    }
    // The base note 48 is shown as C in octave 2, as 48 / 12 - 2.
    EXPECT_EQ(label("noteLabel"), "C");
    EXPECT_EQ(label("octaveLabel"), "2");
    EXPECT_EQ(label("intervalLabel"), "0");

    // Base note only lifts the limit for the template alone.
    QCheckBox* baseOnly = dialog.findChild<QCheckBox*>("baseNoteOnlyCheck");
    // With this tick a template of 200 points passes the limit, but the same number is still
    // refused when more than the template is to be saved. The second click takes the tick away
    // again for the steps below.
    baseOnly->click();
    showFor(200, true);
    EXPECT_TRUE(ok->isEnabled());
    showFor(200, false);
    EXPECT_FALSE(ok->isEnabled());
    baseOnly->click();

    // The interval steps by two; white keys park it and the note, and bring them back.
    UpDown* interval = dialog.findChild<UpDown*>("intervalUpDown");
    // The first tool button of the control is the one that steps up.
    QTest::mouseClick(interval->findChildren<QToolButton*>()[0], Qt::LeftButton);
    EXPECT_EQ(label("intervalLabel"), "2");
    UpDown* note = dialog.findChild<UpDown*>("noteUpDown");
    QTest::mouseClick(note->findChildren<QToolButton*>()[0], Qt::LeftButton);
    EXPECT_EQ(label("noteLabel"), "C#");
    EXPECT_EQ(dialog.mapping().baseNote(), 49);
    QCheckBox* white = dialog.findChild<QCheckBox*>("whiteKeysCheck");
    // Note 49 is a black key, so with white keys only the label falls back to C and the interval
    // to 0. The earlier values have to be remembered, since the second click brings back C# and 2.
    white->click();
    EXPECT_EQ(label("noteLabel"), "C");
    EXPECT_EQ(label("intervalLabel"), "0");
    EXPECT_FALSE(note->isEnabled());
    EXPECT_FALSE(interval->isEnabled());
    white->click();
    EXPECT_EQ(label("noteLabel"), "C#");
    EXPECT_EQ(label("intervalLabel"), "2");
    EXPECT_TRUE(note->isEnabled());
    dialog.findChild<QPushButton*>("resetButton")->click();
    EXPECT_EQ(dialog.mapping().baseNote(), 48);
    EXPECT_EQ(label("intervalLabel"), "0");

    // The smoothing bar follows its tick and names its level.
    QSlider* bar = dialog.findChild<QSlider*>("smoothingSlider");
    // The bar runs to 60 and the level is its share of that: 30 / 60 is 50%.
    EXPECT_EQ(bar->value(), 30);
    EXPECT_EQ(bar->toolTip(), "Smooth level (50%)");
    bar->setValue(60);
    EXPECT_EQ(bar->toolTip(), "Smooth level (100%)");
    EXPECT_EQ(label("smoothingLevelLabel"), "100%");
    dialog.findChild<QCheckBox*>("smoothEndsCheck")->click();
    EXPECT_FALSE(bar->isEnabled());
    // The level that counts is 0 once the tick is off, though the test has not moved the bar from
    // 60.
    EXPECT_EQ(dialog.mapping().effectiveSmoothingLevel(), 0);
}

TEST(DialogFileChooser, TheNameFollowsTheFileType)
{
    test::ScratchDir dir;
    const QStringList filters { "AIFF (Apple) (*.aif)", "Wave (Microsoft) (*.wav)" };
    QString shown, afterTypeChange, okCaption;
    QTimer poll;
    poll.setInterval(20);
    // saveFileAs() blocks while its dialog is open, so the timer has to be started before the
    // call. It looks every 20 ms until the dialog is visible, and stops then so that the steps
    // below run once.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QFileDialog* dialog = visibleFileDialog();
        if (!dialog)
            return;
        poll.stop();
        auto* box = dialog->findChild<QLineEdit*>("fileNameEdit");
        shown = box ? box->text() : QString();
        okCaption = dialog->labelText(QFileDialog::Accept);
        // Selecting a filter from code does not emit filterSelected(), the signal that the name
        // follows, so both are done.
        dialog->selectNameFilter(filters[0]);
        emit dialog->filterSelected(filters[0]); // as a choice in the type box does
        afterTypeChange = box ? box->text() : QString();
        // accept() is protected in QFileDialog, so it is called by name through the meta object.
        QMetaObject::invokeMethod(dialog, "accept");
    });
    poll.start();
    DialogFileChooser chooser;
    // The dialog opens on type 1, Wave, with the bare name "take". Changing to type 0 must show in
    // the name, in the path returned and in the filter index.
    const FileChooser::SaveChoice choice = chooser.saveFileAs(nullptr,
        { "Save Waveform As", QString::fromStdString(dir.path()), filters, 1, "wav", "take" });
    EXPECT_EQ(shown, "take.wav") << "the selected type's extension";
    EXPECT_EQ(okCaption, "&Save");
    EXPECT_EQ(afterTypeChange, "take.aif");
    EXPECT_EQ(choice.path.toStdString(), dir.file("take.aif"));
    EXPECT_EQ(choice.filterIndex, 0);
}

} // namespace sw
