// The other ways a file reaches the window: File > Reopen with its order and messages, files
// dropped from the desktop, the demo loop; and the two outside programs started from the
// menus, with a small script standing in for each.
#include "WindowFixture.h"
#include "app/DataLocations.h"
#include "app/FileCommands.h"
#include "app/RecentFilesMenu.h"
#include "app/SliceControls.h"
#include "app/WindowActions.h"

#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QMimeData>
#include <QUrl>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace sw {

namespace {
    // Drives the application window through menu actions and made-up drag events, then compares
    // the loaded document, the prompts, the folders offered by file dialogs and the stored
    // settings with what the user should get. The helpers turn a menu, a drop or a started program
    // into plain values for that comparison. The window, prompt record, chooser record, settings
    // store and scratch folder come from the fixture, and the steps of a test share them. A step
    // therefore often relies on what the one before it left there, so the order within a test
    // matters.
    class OpenRoutesTest : public WindowFixture {
    protected:
        // Reads the actions in menu order, with a fixed word in place of a hidden one. One
        // comparison of the whole vector thus checks the texts, their order and the visibility
        // together.
        std::vector<QString> reopenItems()
        {
            std::vector<QString> items;
            for (int i = 0; i < 4; ++i) {
                QAction* a = act(WindowActions::recentFileId(i).toLatin1().constData());
                items.push_back(a->isVisible() ? a->text() : QString("(hidden)"));
            }
            return items;
        }
        // Items count from 0, so reopen(2) takes the third one.
        void reopen(int item)
        {
            trigger(WindowActions::recentFileId(item).toLatin1().constData());
            settle();
        }
        QString q(const std::string& s) { return QString::fromStdString(s); }

        // Drops the files on the middle of the window; true when the window took the drag.
        bool drop(const std::vector<std::string>& paths)
        {
            // Both events keep only a pointer to this object, so it has to outlive the two
            // sendEvent() calls below.
            QMimeData data;
            QList<QUrl> urls;
            for (const std::string& p : paths)
                urls << QUrl::fromLocalFile(q(p));
            data.setUrls(urls);
            const QPoint at = window().rect().center();
            QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            // sendEvent() delivers before it returns, so the window's answer can be read at once.
            // A refused drag ends here, as no drop follows one on the desktop either.
            QApplication::sendEvent(&window(), &enter);
            if (!enter.isAccepted())
                return false;
            QDropEvent dropped(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(&window(), &dropped);
            // Runs the event loop for a moment, so that work the window put off until after the
            // drop event can start before settle().
            QTest::qWait(20);
            settle();
            return true;
        }

        // A script that writes its arguments, one a line, to a file beside it.
        std::string script(const char* name)
        {
            // The script's own path plus ".args" names the output, and argumentsOf() builds the
            // same name. The quoted "$@" keeps an argument with spaces on one line. Without
            // arguments the loop body never runs, but the redirection still creates an empty file,
            // so argumentsOf() gives "" instead of waiting in vain.
            const std::string path = dir.file(name);
            // The stream is a temporary, closed at the end of this statement, so the script is
            // complete on disk before it is made executable and started.
            std::ofstream(path) << "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > '" << path
                                << ".args'\n";
            std::filesystem::permissions(path, std::filesystem::perms::owner_all);
            return path;
        }
        static std::string argumentsOf(const std::string& script)
        {
            const QString file = QString::fromStdString(script + ".args");
            // The program runs in a process of its own, so its output appears some time after the
            // trigger. EXPECT is used because a fatal assertion cannot stand in a function that
            // returns a value. A file that already exists ends the wait at once, which is why a
            // test starts each script only once.
            EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(file); }, 5000));
            QTest::qWait(50); // the script writes after it made the file
            const test::Bytes bytes = test::readBytes(script + ".args");
            return std::string(bytes.begin(), bytes.end());
        }
    };
} // namespace

TEST_F(OpenRoutesTest, RecentFilesOrderTheirItemsAndReportMissingFiles)
{
    const std::string a = writeWav("a.wav", 1, 4000);
    const std::string b = writeWav("b.wav", 1, 4000);
    const std::string c = writeWav("c.wav", 1, 4000);
    window();
    EXPECT_EQ(reopenItems(), (std::vector<QString>(4, "(hidden)"))) << "empty items are hidden";
    for (const std::string& p : { a, b, c })
        open(p);
    // Each newly opened file goes to the top, so a, b, c reads back as c, b, a. Three files leave
    // the fourth item hidden.
    EXPECT_EQ(reopenItems(), (std::vector<QString> { q(c), q(b), q(a), "(hidden)" }));
    open(b);
    EXPECT_EQ(reopenItems(), (std::vector<QString> { q(c), q(b), q(a), "(hidden)" }))
        << "opening a listed file leaves the order";

    // With c, b, a listed, item 2 is a, and changing places with c gives a, b, c. Moving a to the
    // front would give a, c, b instead, so the check below tells the two apart.
    reopen(2); // a.wav
    EXPECT_EQ(window().document().fileName, a);
    EXPECT_EQ(reopenItems(), (std::vector<QString> { q(a), q(b), q(c), "(hidden)" }))
        << "the chosen item and the first change places";

    // After the exchange b is item 1. It is deleted behind the program's back, and the count of
    // one also shows that nothing before this step raised a prompt.
    std::filesystem::remove(b);
    reopen(1);
    ASSERT_EQ(prompt.entries().size(), 1u);
    EXPECT_EQ(prompt.last().text, "File not found - file may have been moved or deleted");
    EXPECT_EQ(prompt.last().icon, UserPrompt::Icon::Warning);
    EXPECT_EQ(window().document().fileName, a) << "the document stays";
    EXPECT_EQ(reopenItems(), (std::vector<QString> { q(a), q(b), q(c), "(hidden)" }))
        << "the missing file stays in the list";

    // A file turned into one no reader knows: the recent list's own message.
    test::writeBytes(c,
        test::buildWav(
            { .channels = 1, .formatTag = 0x4242, .samples = test::testSignal(100, 1) }));
    // The third item is still c, whose file has just been rewritten. The text differs from the one
    // a dropped file of unknown format gets in the next test.
    reopen(2);
    EXPECT_EQ(prompt.last().text, "File is incorrect format\r\n");
    // The stored list is read only after closing. Its keys count from 1 while the menu items count
    // from 0, so item 0 is File1 and item 2 is File3.
    window().close();
    EXPECT_EQ(store.readString(kConfigGroup, "File1"), a);
    EXPECT_EQ(store.readString(kConfigGroup, "File3"), c);
}

TEST_F(OpenRoutesTest, ADropOpensTheFirstFileOnlyAfterTheSavePrompt)
{
    const std::string first = writeWav("first.wav", 2, 4000);
    const std::string second = writeWav("second.wav", 2, 4000);
    const std::string third = writeWav("third.wav", 1, 4000);
    ASSERT_TRUE(drop({ first, second, third }));
    EXPECT_EQ(window().document().fileName, first);
    // A drop also makes the file's folder the one the next Open starts in.
    EXPECT_EQ(window().configuration().openDir, dir.path());
    EXPECT_TRUE(prompt.empty());

    // Setting the flag directly is enough to bring up the save prompt. The answer must be queued
    // before the drop, because the prompt is raised while the drop is handled.
    window().document().modified = true;
    prompt.script(UserPrompt::Answer::Cancel);
    ASSERT_TRUE(drop({ second }));
    EXPECT_EQ(prompt.last().caption, "Current File Not Saved");
    EXPECT_EQ(window().document().fileName, first) << "Cancel ends the drop";

    prompt.clear();
    // With the flag down again no save prompt comes first, so the last message in the loop below
    // is the one about the file.
    window().document().modified = false;
    const std::string junk = dir.file("junk.wav");
    test::writeBytes(junk, test::Bytes(64, 0x55));
    const std::string missing = dir.file("missing.wav");
    // These files are refused at the drop and not at the drag: drop() still returns true for them,
    // and the message tells why nothing was opened.
    const struct {
        std::string path;
        const char* message;
    } refused[] = {
        { junk, "Unable to load file;\r\n\r\nFile is corrupted or is in an unrecognised format." },
        { missing, "File not found - file may have been moved or deleted" },
    };
    for (const auto& r : refused) {
        ASSERT_TRUE(drop({ r.path }));
        EXPECT_EQ(prompt.last().text, r.message) << r.path;
    }
    EXPECT_EQ(window().document().fileName, first);

    // This event is built by hand because drop() puts file addresses into its data, and here there
    // must be none.
    QMimeData text;
    text.setText("not a file");
    QDragEnterEvent enter(
        window().rect().center(), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&window(), &enter);
    EXPECT_FALSE(enter.isAccepted()) << "only files may be dropped";
}

TEST_F(OpenRoutesTest, TheDemoLoopOpensWithTwoBarsAndHalfTheSlices)
{
    // Both settings are stored before the first trigger. A sensitivity of 0 differs from the 50%
    // expected below, so the label shows that the demo loop brings its own start values.
    store.writeString(kConfigGroup, "SetOneBar", "false");
    // The described start of a newly opened sample: no slice until the slider moves.
    store.writeString(kConfigGroup, "NewSensitivity", "0");
    trigger("help-demo-loop");
    settle();
    const SampleDocument& doc = window().document();
    ASSERT_TRUE(doc.documentPresent);
    EXPECT_EQ(doc.bars, 2);
    EXPECT_EQ(child<QLabel>("sensitivityLabel")->text(), "50%");
    EXPECT_EQ(child<QLabel>("tempoLabel")->text(), "120.00 BPM");
    EXPECT_GT(doc.boundaries.count(), 4u) << "slices show at once";

    // An ordinary file opened in the same window gets the stored values, so the demo loop's bars
    // and sensitivity do not carry over.
    open(writeWav("plain.wav", 2, 8000));
    EXPECT_EQ(window().document().bars, 0) << "a normal load keeps the usual start";
    EXPECT_EQ(child<QLabel>("sensitivityLabel")->text(), "0%");
}

// The demo loop lives in the program's cache folder; that is no folder of the user's, so no
// dialog starts there, before or after a file of the user's is opened.
TEST_F(OpenRoutesTest, NoDialogStartsInTheProgramsCache)
{
    // The demo loop is loaded first so that the current document's own path lies in the cache
    // while the dialogs are asked for.
    trigger("help-demo-loop");
    settle();
    const std::string demoFile = window().document().fileName;
    ASSERT_TRUE(window().document().documentPresent);
    ASSERT_TRUE(DataLocations::inCache(QString::fromStdString(demoFile))) << demoFile;
    const QString home = QString::fromStdString(dir.path());

    trigger("file-open"); // cancelled
    ASSERT_FALSE(files.folders.empty());
    EXPECT_EQ(files.folders.back(), home) << "Open";
    // An open folder in the cache, as earlier versions kept it, is the user's folder again at
    // the next start.
    window().close();
    // Written after the close, so that nothing saved while closing can replace it. Dropping the
    // window then makes the next trigger start a new one, which reads this value.
    store.writeString(kConfigGroup, "OpenDir", DataLocations::cacheDirectory().toStdString());
    mainWindow.reset();
    trigger("file-open");
    EXPECT_EQ(files.folders.back(), home) << "Open after a start with the cache stored";
    // The restart dropped the window that held the demo loop, so it is loaded again before the
    // save dialogs are tried.
    trigger("help-demo-loop");
    settle();
    trigger("file-save-points");
    EXPECT_EQ(files.folders.back(), home) << "Save point file";

    const struct {
        const char* action;
        bool keymap; // the Keymap settings come first
    } saves[] = {
        { "file-save-as", false },
        { "file-save-segments", true },
        { "file-save-bank", true },
        { "file-save-template", true },
    };
    for (const auto& save : saves) {
        SCOPED_TRACE(save.action);
        // Cleared for each action, so the count of one below belongs to this save alone.
        files.requests.clear();
        // The answer is arranged before the trigger because the Keymap settings appear while the
        // action runs, ahead of the file dialog.
        if (save.keymap)
            answer("KeymapSettingsDialog", "okButton");
        trigger(save.action);
        ASSERT_EQ(files.requests.size(), 1u);
        const FileChooser::SaveRequest& request = files.requests.back();
        EXPECT_EQ(request.folder, home);
        // A name with a slash would carry a folder of its own and could lead the dialog away from
        // the one requested.
        EXPECT_FALSE(request.fileName.contains('/')) << request.fileName.toStdString();
        EXPECT_TRUE(request.fileName.startsWith("demo-loop")) << request.fileName.toStdString();
    }
}

TEST_F(OpenRoutesTest, OutsideProgramsStartWithTheirArgumentsOrSayWhy)
{
    const std::string editor = script("editor.sh");
    const std::string mixer = script("mixer.sh");
    const std::string take = writeWav("take with spaces.wav", 1, 4000);
    open(take);
    // A reference to the window's live configuration, so the programs assigned in the loop count
    // at the next trigger without a trip through the options.
    Configuration& c = window().configuration();

    // Each action is tried with no program, with a path that does not exist and with a script that
    // runs. No chooser answer is queued here, so an empty editor ends in its message; the next
    // test queues one.
    const struct {
        const char* action;
        std::string program;
        const char* message; // empty: it starts
    } cases[] = {
        { "edit-externally", "", "No wave editor specified!" },
        { "edit-externally", dir.file("no-such-editor"),
            "Error opening sample editor -\r\n\r\nCheck sample editor location is correct in "
            "options" },
        { "view-sound-control-panel", "", "No control panel specified!" },
        { "view-sound-control-panel", dir.file("no-such-mixer"),
            "Error opening control panel; check path in options" },
        { "edit-externally", editor, "" },
        { "view-sound-control-panel", mixer, "" },
    };
    for (const auto& t : cases) {
        prompt.clear();
        (std::string_view(t.action) == "edit-externally" ? c.externalEditor : c.controlPanelProgram)
            = t.program;
        trigger(t.action);
        if (*t.message) {
            ASSERT_EQ(prompt.entries().size(), 1u) << t.action << " " << t.program;
            EXPECT_EQ(prompt.last().text, t.message);
            EXPECT_EQ(prompt.last().icon, UserPrompt::Icon::Error);
        } else {
            EXPECT_TRUE(prompt.empty()) << t.action;
        }
    }
    // A path split at its spaces would come out as several lines, so a single line proves that it
    // was passed whole.
    EXPECT_EQ(argumentsOf(editor), take + "\n") << "the path is one argument, spaces and all";
    EXPECT_EQ(argumentsOf(mixer), "") << "the mixer starts without arguments";
}

// Without an editor, Edit externally asks for one and keeps it; a sample with no file yet (a
// converted copy, one received from a sampler) is not handed over, and the warning says
// which it is.
TEST_F(OpenRoutesTest, EditExternallyAsksForTheEditorAndNeedsAFile)
{
    const std::string editor = script("editor.sh");
    const std::string take = writeWav("take.wav", 1, 4000);
    open(take);
    Configuration& c = window().configuration();
    ASSERT_EQ(c.externalEditor, "");
    // Stands for the user's choice in the file dialog, and has to be queued before the trigger
    // that opens it.
    files.answers.push_back(QString::fromStdString(editor));
    trigger("edit-externally");
    // The streamed text is evaluated only when the check fails, so last() is not asked of an empty
    // record.
    EXPECT_TRUE(prompt.empty()) << prompt.last().text;
    EXPECT_EQ(files.titles.back(), "Choose the wave editor");
    EXPECT_EQ(c.externalEditor, editor);
    EXPECT_EQ(argumentsOf(editor), take + "\n");

    const std::string deep = dir.file("deep.wav");
    test::writeBytes(
        deep, test::buildWav({ .channels = 1, .bits = 24, .rawData = test::Bytes(3000, 0x11) }));
    // The question about the 16-bit copy comes up during open(), so its answer is queued first.
    // The prompt is cleared afterwards, which leaves the warning as the only entry to count.
    prompt.script(UserPrompt::Answer::Yes); // the copy
    open(deep);
    ASSERT_TRUE(window().document().documentPresent);
    prompt.clear();
    trigger("edit-externally");
    ASSERT_EQ(prompt.entries().size(), 1u);
    EXPECT_EQ(prompt.last().text,
        "This 16-bit copy is not saved yet; save it before editing it in another program.");

    // A received sample: a document with a name and no file, and no source it was copied from.
    SampleDocument& doc = window().document();
    // The converted copy is still loaded and knows the file it came from. Dropping that source is
    // what changes the warning from the wording for a copy to the plain one.
    doc.source.reset();
    window().fileCommands().showReceivedDocument("Untitled.wav");
    settle();
    prompt.clear();
    trigger("edit-externally");
    ASSERT_EQ(prompt.entries().size(), 1u);
    EXPECT_EQ(prompt.last().text,
        "This sample is not saved yet; save it before editing it in another program.");
    EXPECT_EQ(prompt.last().icon, UserPrompt::Icon::Warning);
}

} // namespace sw
