// The open dialog's panel: the format and size of each selected file, and which selections
// and Play clicks audition it, with "Auto Play" on and off.
#include "app/OpenWaveDialog.h"
#include "editor/FileAudition.h"
#include "support/ScratchDir.h"
#include "support/WaveBuilder.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

#include <algorithm>

namespace sw {

namespace {
    // Sets the open dialog over a folder of generated sound files and checks the panel's texts,
    // the Play button and the calls that reach the audition. The audition here makes no sound: it
    // records what it is asked, and the test itself reports the end of a file. Selections arrive
    // either by a direct call, which needs no visible window, or by a mouse click in the shown
    // list, which first waits for the row to appear. The recorder lives as long as the test, so
    // its counts add up over several dialogs.
    class RecordedAudition final : public FileAudition {
    public:
        std::vector<QString> played;
        int stops = 0;
        int releases = 0;
        // Reports success for every path, so the dialog takes each audition as started and turns
        // its button to "Stop".
        bool playFile(const QString& path) override
        {
            played.push_back(path);
            return true;
        }
        void stopFile() override { ++stops; }
        void releaseOutput() override { ++releases; }
    };

    class OpenWaveDialogTest : public ::testing::Test {
    protected:
        test::ScratchDir dir;
        RecordedAudition audition;

        QString wav(const char* name, std::uint16_t channels, std::uint32_t frames)
        {
            const std::string path = dir.file(name);
            test::writeBytes(path,
                test::buildWav(
                    { .channels = channels, .samples = test::testSignal(frames, channels) }));
            return QString::fromStdString(path);
        }
        // Clicks the file's row in the dialog's list, as the user does.
        static void click(OpenWaveDialog& d, const QString& name)
        {
            // The list or the detail view, whichever the dialog shows.
            QAbstractItemView* view = d.files()->findChild<QAbstractItemView*>("listView");
            // Qt's own file dialog holds both views under these object names and shows one at a
            // time, so visibility decides which one can be clicked.
            if (!view || !view->isVisible())
                view = d.files()->findChild<QAbstractItemView*>("treeView");
            ASSERT_NE(view, nullptr);
            QModelIndex row;
            // The file model reads the folder in the background, so the row may be missing at
            // first; the wait keeps the event loop running meanwhile. By default match() accepts
            // entries that begin with the name, so the files a test lists together should not have
            // names that begin one another.
            ASSERT_TRUE(QTest::qWaitFor(
                [&] {
                    const auto found = view->model()->match(
                        view->model()->index(0, 0, view->rootIndex()), Qt::DisplayRole, name);
                    if (!found.isEmpty())
                        row = found.first();
                    return row.isValid();
                },
                5000))
                << name.toStdString();
            // Item views take their mouse events on the viewport, and visualRect() is in the
            // viewport's coordinates.
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(row).center());
        }
        static QString text(OpenWaveDialog& d, const char* label)
        {
            return d.findChild<QLabel*>(label)->text();
        }
    };
} // namespace

TEST_F(OpenWaveDialogTest, SelectionsShowTheFormatAndAuditionAcceptedFiles)
{
    const QString stereo = wav("take.wav", 2, 44100);
    const QString aiff = QString::fromStdString(dir.file("take.aif"));
    test::writeBytes(aiff.toStdString(),
        test::buildAiff({ .channels = 1, .samples = test::testSignal(22050, 1) }));
    // A sound file that really exists under the name of a filter mask, so the empty panel expected
    // for it comes from the name and not from a missing file.
    const QString mask = wav("*.wav", 1, 1000);
    const QString junk = QString::fromStdString(dir.file("junk.wav"));
    test::writeBytes(junk.toStdString(), test::Bytes(3000, 7));
    const QString deep = QString::fromStdString(dir.file("deep.wav"));
    // Two channels of three bytes make 6 bytes a frame, so this is 6000 frames.
    test::writeBytes(deep.toStdString(),
        test::buildWav({ .channels = 2, .bits = 24, .rawData = test::Bytes(6000 * 6, 1) }));
    const QString notes = QString::fromStdString(dir.file("notes.txt"));
    test::writeBytes(notes.toStdString(), test::Bytes(10, 0x61));

    // Sizes are whole units of 1024 bytes, cut and not rounded: the 3000 bytes of junk.wav are
    // 2.93 and show as "2 kb", and the 36000 data bytes of deep.wav are 35.2 and show as "35 kb".
    const struct {
        QString path;
        bool autoPlay;
        const char* format;
        const char* size;
        bool plays;
    } cases[] = {
        { stereo, true, "44100hz / 16 bit / stereo", "172 kb", true },
        { aiff, true, "44100hz / 16 bit / mono", "43 kb", true },
        { stereo, false, "44100hz / 16 bit / stereo", "172 kb", false },
        { mask, true, "", "", false },
        { junk, true, "", "2 kb", false },
        { deep, true, "24-bit WAV, opens as a 16-bit copy", "35 kb", false },
        { notes, true, "", "", false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        // Each case gets a new dialog, because selecting the path of the case before would count
        // as a second selection. The recorder is shared, so its list is emptied as well.
        OpenWaveDialog dialog(QString::fromStdString(dir.path()), audition, c.autoPlay);
        audition.played.clear();
        dialog.selectionChanged(c.path);
        EXPECT_EQ(text(dialog, "formatValue"), c.format);
        EXPECT_EQ(text(dialog, "sizeValue"), c.size);
        EXPECT_EQ(
            audition.played, c.plays ? std::vector<QString> { c.path } : std::vector<QString> {});
        EXPECT_EQ(dialog.findChild<QPushButton*>("playButton")->text(), c.plays ? "Stop" : "Play");
        // The count keeps growing from case to case, so only its increase over this value says
        // anything. The increase is expected even where nothing was played.
        const int stops = audition.stops;
        dialog.selectionChanged(c.path);
        EXPECT_EQ(audition.played.size(), c.plays ? 1u : 0u) << "the same file is not replayed";
        EXPECT_GT(audition.stops, stops) << "a second selection of it stops it";
    }
}

TEST_F(OpenWaveDialogTest, PlayAuditionsAWaveFileWhileAutoPlayIsTicked)
{
    const QString take = wav("take.wav", 1, 8000);
    const QString aiff = QString::fromStdString(dir.file("take.aif"));
    test::writeBytes(aiff.toStdString(),
        test::buildAiff({ .channels = 1, .samples = test::testSignal(8000, 1) }));
    OpenWaveDialog dialog(QString::fromStdString(dir.path()), audition, true);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // Exactly one release so far; the last check of this test expects the second one from closing.
    EXPECT_EQ(audition.releases, 1) << "showing frees the output for the audition";
    auto* play = dialog.findChild<QPushButton*>("playButton");

    click(dialog, "take.wav");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !audition.played.empty(); }, 5000))
        << "selecting a file in the list plays it";
    EXPECT_EQ(play->text(), "Stop");
    // The button works as a switch: this click stops the file that the selection started, and the
    // next one plays it from the list's current selection again.
    play->click();
    EXPECT_EQ(play->text(), "Play") << "Stop stops";
    play->click();
    EXPECT_EQ(audition.played, (std::vector<QString> { take, take })) << "Play plays it again";
    // The recorder never finishes a file by itself, so the test gives the notice that a real
    // player would give.
    audition.fileEnded();
    EXPECT_EQ(play->text(), "Play") << "the end of the file resets the button";

    // The AIFF file needs a filter that lists it, or click() would wait for a row that never
    // comes.
    dialog.files()->selectNameFilter("All files (*)");
    click(dialog, "take.aif");
    ASSERT_TRUE(QTest::qWaitFor([&] { return audition.played.size() == 3; }, 5000));
    // Selecting the AIFF file did play it, as the third entry. The first click stops it and the
    // second would start it again if the button took AIFF files, so the count staying at 3 is the
    // proof.
    play->click(); // Stop
    play->click();
    EXPECT_EQ(audition.played.size(), 3u) << "Play plays WAV files only";

    dialog.findChild<QCheckBox*>("autoPlayBox")->setChecked(false);
    // Neither this selection nor the click after it may add an entry, so one count covers both.
    click(dialog, "take.wav");
    play->click();
    EXPECT_EQ(audition.played.size(), 3u) << "without Auto Play, Play plays nothing";
    dialog.reject();
    EXPECT_FALSE(dialog.autoPlay());
    EXPECT_EQ(audition.releases, 2) << "closing stops and frees the output";
}

// The files the program converts: a filter of their own, their format and size in the panel
// (no audition: the player reads only the program's own forms), and the detail view's
// columns wide enough for what they show.
TEST_F(OpenWaveDialogTest, ConvertedFormatsAreListedAndDescribed)
{
    // The samples are stored uncompressed, which is why the text promises a lossless copy. 176400
    // frames of 4 bytes are 705600 bytes, or 689 units of 1024.
    const QString aifc = QString::fromStdString(dir.file("take.aifc"));
    test::writeBytes(aifc.toStdString(),
        test::buildAiff(
            { .formType = "AIFC", .samples = test::testSignal(176400, 2), .compression = "NONE" }));
    struct Case {
        QString path;
        const char* format;
        const char* size;
    };
    std::vector<Case> cases { { aifc, "16-bit AIFF-C, opens as a lossless 16-bit copy",
        "689 kb" } };
    // The FLAC case needs an outside tool. Without it the test still covers the AIFF-C file and
    // the detail view.
    if (test::haveTool("sox")) {
        const std::string flac = dir.file("take.flac");
        int status = 0;
        test::runCommand(
            "sox -n -r 44100 -c 2 -b 16 '" + flac + "' synth 0.5 sine 440 2>&1", &status);
        ASSERT_EQ(status, 0);
        // The length of a FLAC file depends on its encoder, so no size is given and only the unit
        // is checked.
        cases.push_back(
            { QString::fromStdString(flac), "16-bit FLAC, opens as a 16-bit copy", nullptr });
    }
    // Auto Play is on, so an empty list of played files shows that the format itself is not
    // auditioned.
    OpenWaveDialog dialog(QString::fromStdString(dir.path()), audition, true);
    const QStringList filters = dialog.files()->nameFilters();
    EXPECT_TRUE(std::any_of(filters.begin(), filters.end(), [](const QString& f) {
        return f.startsWith("Other sound files") && f.contains("*.flac") && f.contains("*.ogg");
    })) << filters.join("; ").toStdString();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        dialog.selectionChanged(c.path);
        EXPECT_EQ(text(dialog, "formatValue"), c.format);
        if (c.size)
            EXPECT_EQ(text(dialog, "sizeValue"), c.size);
        else
            EXPECT_TRUE(text(dialog, "sizeValue").endsWith(" kb"));
        EXPECT_TRUE(audition.played.empty());
    }

    auto* details = dialog.findChild<QTreeView*>("treeView");
    ASSERT_NE(details, nullptr);
    dialog.files()->setViewMode(QFileDialog::Detail);
    // The index is a place in the dialog's own list of filters, so it has to follow when a filter
    // is added before it or the order changes.
    dialog.files()->selectNameFilter(filters[3]); // every sound file
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    click(dialog, "take.aifc");
    // click() prefers the list view when that one is visible, so this confirms that the row was
    // clicked in the detail view.
    ASSERT_TRUE(details->isVisible());
    const QModelIndex name = details->currentIndex().siblingAtColumn(0);
    ASSERT_EQ(name.data().toString(), "take.aifc");
    // The delegate measures with the font in this option, which initFrom() does not set, so the
    // view's font is assigned separately.
    QStyleOptionViewItem cell;
    cell.initFrom(details->viewport());
    cell.font = details->font();
    // Starts after the name column, which is not held to this rule. Hidden and empty columns have
    // nothing that could be cut, so they are passed over.
    for (int column = 1; column < details->header()->count(); ++column) {
        const QModelIndex shown = name.siblingAtColumn(column);
        if (details->header()->isSectionHidden(column) || shown.data().toString().isEmpty())
            continue;
        EXPECT_GE(details->header()->sectionSize(column),
            details->itemDelegate()->sizeHint(cell, shown).width())
            << shown.data().toString().toStdString() << " is cut";
    }
    dialog.reject();
}

} // namespace sw
