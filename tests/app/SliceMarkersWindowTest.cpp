// Slice markers in the window: File > Save Sliced Sample, Edit > Use Slice Markers with its
// note, undo and limit, the Preferences switches applied at load and on Save, and the Keymap
// settings' switches of segment files and Hydrogen kits.
#include "WindowFixture.h"
#include "app/KeymapSettingsDialog.h"
#include "app/SaveCommands.h"
#include "document/FileMetadata.h"
#include "document/SliceMarkers.h"
#include "document/Tempo.h"
#include "support/ExportFixture.h"
#include "support/MarkerBuilder.h"

#include <QCheckBox>
#include <QLabel>
#include <QMenuBar>
#include <QSlider>

#include <algorithm>
#include <regex>

namespace sw {

namespace {
    namespace mk = test::markers;

    constexpr std::uint32_t kFrames = 20000;

    struct Point {
        std::uint32_t position;
        std::int32_t level;
        std::uint8_t enabled, locked, channel;
        bool operator==(const Point&) const = default;
    };

    std::vector<Point> pointsOf(const SampleDocument& doc)
    {
        std::vector<Point> out;
        for (std::uint32_t i = 1; i <= doc.points.count(); ++i) {
            const SlicePoint& p = doc.points[i];
            out.push_back({ p.position, p.level, p.enabled, p.locked, p.channel });
        }
        return out;
    }

    std::uint32_t frameBytes(const SampleDocument& doc)
    {
        return doc.stereo() ? 4 : 2;
    }

    std::vector<std::uint32_t> lockedFrames(const SampleDocument& doc)
    {
        std::vector<std::uint32_t> out;
        for (std::uint32_t i = 1; i <= doc.points.count(); ++i) {
            if (doc.points[i].locked)
                out.push_back(doc.points[i].position / frameBytes(doc));
        }
        return out;
    }

    std::vector<std::uint32_t> activeFrames(const SampleDocument& doc)
    {
        std::vector<std::uint32_t> out;
        for (std::uint32_t i = 1; i <= doc.boundaries.count(); ++i)
            out.push_back(doc.boundaries[i].position / frameBytes(doc));
        return out;
    }

    // A LIST/INFO chunk naming the file, as editors write it.
    test::Bytes infoList()
    {
        test::Bytes b { 'I', 'N', 'F', 'O', 'I', 'N', 'A', 'M' };
        mk::le(b, 5, 4);
        b.insert(b.end(), { 'T', 'a', 'k', 'e', 0, 0 });
        return b;
    }

    std::string textOf(const test::Bytes& bytes)
    {
        return std::string(bytes.begin(), bytes.end());
    }

    class SliceMarkersWindowTest : public WindowFixture {
    protected:
        // A mono noise file of kFrames frames with the chunks after its data.
        std::string wavWith(const char* name, std::vector<test::ExtraChunk> after)
        {
            test::WavSpec spec;
            spec.channels = 1;
            spec.samples = test::testSignal(kFrames, 1);
            spec.chunksAfterData = std::move(after);
            const std::string path = dir.file(name);
            test::writeBytes(path, test::buildWav(spec));
            return path;
        }

        // The demo loop, whose hits the search finds, with marker chunks added after its data.
        std::string demoWith(const char* name, const std::vector<test::ExtraChunk>& chunks)
        {
            const std::string path = demo(name, 1);
            test::Bytes file = test::readBytes(path);
            for (const test::ExtraChunk& c : chunks)
                mk::append(file, mk::chunk(c.id, c.data, false), false);
            test::writeBytes(path, file);
            return path;
        }

        void useMarkersAtLoad() { store.writeString(kConfigGroup, "UseSliceMarkers", "true"); }

        void runSave(const char* action)
        {
            trigger(action);
            EXPECT_TRUE(QTest::qWaitFor(
                [this] { return !window().saveCommands().running() && !window().document().busy; },
                30000));
        }

        // Answers the Keymap settings when they show: adjusts them, then OK.
        void answerKeymap(std::function<void(KeymapSettingsDialog&)> adjust)
        {
            QTimer::singleShot(50, [adjust] {
                auto* dialog
                    = qobject_cast<KeymapSettingsDialog*>(QApplication::activeModalWidget());
                ASSERT_NE(dialog, nullptr) << "the Keymap settings are showing";
                adjust(*dialog);
                dialog->findChild<QPushButton*>("okButton")->click();
            });
        }

        void setSliderTo(int position) { child<QSlider>("sensitivitySlider")->setValue(position); }
    };
} // namespace

// The file holds the region's data as Save Region writes it, and one marker per slice from
// the region's start: the active points in mono and linked stereo, the selected channel's in
// split stereo. Opened again, Use Slice Markers gives the same slices.
TEST_F(SliceMarkersWindowTest, SlicedSampleMarksEachSliceAndOpensIntoTheSameSlices)
{
    struct Mark {
        std::uint32_t frame;
        std::uint8_t channel;
    };
    const struct {
        const char* name;
        std::uint16_t channels;
        bool split;
        const char* out;
        std::vector<std::uint32_t> slices; // frames from the region's start, 0 first
    } cases[] = {
        { "mono", 1, false, "mono.wav", { 0, 1000, 2500, 4500 } },
        { "linked stereo", 2, false, "linked.aif", { 0, 1000, 2500, 4500 } },
        { "split stereo, right channel", 2, true, "split.wav", { 0, 500, 3500, 4500 } },
    };
    // Left locator at frame 1500, right at 7000; the points outside the region count for none.
    const std::vector<Mark> linked { { 1000, 1 }, { 2500, 1 }, { 4000, 1 }, { 6000, 1 },
        { 7500, 1 } };
    const std::vector<Mark> split { { 1000, 2 }, { 3000, 2 }, { 2000, 1 }, { 5000, 1 },
        { 6000, 1 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        open(writeWav("take.wav", c.channels, 8000));
        SampleDocument& doc = window().document();
        const std::uint32_t fb = frameBytes(doc);
        doc.points = PointTable {};
        std::vector<SlicePoint> points;
        for (const Mark& m : c.split ? split : linked)
            points.push_back(
                { m.frame * fb + (m.channel == 1 && c.split ? 2u : 0u), 0, 1, 1, m.channel, 0 });
        std::sort(points.begin(), points.end(),
            [](const SlicePoint& a, const SlicePoint& b) { return a.position < b.position; });
        for (const SlicePoint& p : points)
            doc.points.append(p);
        doc.points.setBoundaries(doc.dataLength());
        if (c.split) {
            doc.channelMode = ChannelMode::Split;
            doc.firstChannel = doc.lastChannel = 2;
        }
        doc.leftLocator = 1500 * fb;
        doc.rightLocator = 7000 * fb;
        doc.notify(DocumentChange::Points | DocumentChange::Format);
        window().model().announce(DocumentChange::Points | DocumentChange::Format);

        const std::string out = dir.file(c.out);
        files.answers.push_back(QString::fromStdString(out));
        runSave("file-save-sliced");
        ASSERT_TRUE(prompt.empty()) << prompt.last().text;
        const test::ReadBack back = test::readBack(out);
        EXPECT_EQ(back.format.channels, c.channels) << "every channel, as Save Region writes";
        ASSERT_EQ(back.data.size(), 5500u * fb);
        EXPECT_TRUE(std::equal(back.data.begin(), back.data.end(), doc.buffer.data() + 1500 * fb))
            << "the region's own data";
        const FileMetadata meta = readFileMetadata(out, 5500);
        EXPECT_EQ(sliceMarkerCount(meta), c.slices.size());
        const std::vector<std::uint32_t> inside(c.slices.begin() + 1, c.slices.end());
        EXPECT_EQ(markerPointFrames(meta.markers, 5500), inside);

        open(out);
        EXPECT_EQ(window().statusText(0).toStdString(), sliceMarkerNote(meta));
        ASSERT_TRUE(act("edit-use-slice-markers")->isEnabled());
        trigger("edit-use-slice-markers");
        const SampleDocument& again = window().document();
        EXPECT_EQ(lockedFrames(again), inside);
        EXPECT_EQ(activeFrames(again), inside) << "the same slices";
    }
}

// The markers, out of order, repeated and past the end as real files have them, become one
// locked point each; the found points stay behind them for the slider after Unlock All, and
// Undo brings back the points as they were. A file without markers offers nothing.
TEST_F(SliceMarkersWindowTest, UseSliceMarkersLocksAPointAtEachMarkerAndUndoes)
{
    open(demoWith("demo.wav", { { "cue ", mk::cue({ 9000, 300, 300, 0, 9000000, 1200 }) } }));
    SampleDocument& doc = window().document();
    EXPECT_EQ(window().statusText(0), "4 slice markers in this file");
    EXPECT_TRUE(act("edit-use-slice-markers")->isEnabled());
    EXPECT_EQ(act("edit-use-slice-markers")->shortcut(), QKeySequence("Ctrl+Shift+M"));
    EXPECT_TRUE(lockedFrames(doc).empty()) << "the load itself is as before";
    setSliderTo(40000);
    const std::vector<Point> found = pointsOf(doc);
    ASSERT_GT(found.size(), 3u) << "the search found the demo's hits";

    // Locators between the markers snap to them, as after the other point commands.
    doc.leftLocator = 700 * 2;
    doc.rightLocator = 5000 * 2;
    trigger("edit-use-slice-markers");
    const std::vector<std::uint32_t> markers { 300, 1200, 9000 };
    EXPECT_EQ(lockedFrames(doc), markers);
    EXPECT_EQ(activeFrames(doc), markers) << "only the markers are slices";
    for (const std::uint32_t locator : { doc.leftLocator, doc.rightLocator })
        EXPECT_TRUE(locator == 0 || locator == doc.dataLength()
            || std::count(markers.begin(), markers.end(), locator / 2) == 1)
            << locator / 2;
    EXPECT_EQ(child<QSlider>("sensitivitySlider")->value(), 0);
    EXPECT_EQ(child<QLabel>("sensitivityLabel")->text(), "0%");
    EXPECT_FALSE(doc.modified) << "a point edit";
    EXPECT_TRUE(prompt.empty());

    ASSERT_TRUE(act("edit-undo")->isEnabled());
    trigger("edit-undo");
    EXPECT_EQ(pointsOf(doc), found);
    trigger("edit-redo");
    EXPECT_EQ(lockedFrames(doc), markers);

    trigger("edit-unlock-all");
    setSliderTo(SampleDocument::kSliderMax);
    EXPECT_GT(activeFrames(doc).size(), markers.size()) << "the found points came back";

    open(writeWav("plain.wav", 1, 8000));
    EXPECT_FALSE(act("edit-use-slice-markers")->isEnabled());
    EXPECT_EQ(window().statusText(0), "") << "no note left from the file before";
}

// A file opened as a 16-bit copy keeps its markers: the status line says what it was
// converted from and what markers it has, and they become the copy's points.
TEST_F(SliceMarkersWindowTest, AConvertedCopyOffersTheMarkersOfItsSource)
{
    test::Bytes raw;
    for (std::uint32_t i = 0; i < 8000; ++i) {
        const auto v = static_cast<std::int32_t>(i * 997 % 4000000);
        for (int b = 0; b < 3; ++b)
            raw.push_back(static_cast<std::uint8_t>(v >> (8 * b)));
    }
    const std::string path = dir.file("deep.wav");
    test::writeBytes(path,
        test::buildWav({ .channels = 1,
            .bits = 24,
            .rawData = raw,
            .chunksAfterData = { { "cue ", mk::cue({ 4000, 2000 }) } } }));
    open(path); // Yes to the copy
    const SampleDocument& doc = window().document();
    ASSERT_TRUE(doc.documentPresent);
    EXPECT_EQ(window().statusText(0), "16-bit copy of 24-bit WAV - 2 slice markers in this file");
    trigger("edit-use-slice-markers");
    EXPECT_EQ(lockedFrames(doc), (std::vector<std::uint32_t> { 2000, 4000 }));
}

// A table full of markers is taken; one more is refused with the point-limit message and
// leaves the points (and the undo history) as they were, from the menu and at load alike.
TEST_F(SliceMarkersWindowTest, MoreMarkersThanThePointTableHoldsAreRefused)
{
    const struct {
        std::uint32_t markers;
        bool atLoad;
    } cases[] = { { 8192, false }, { 8193, false }, { 8193, true } };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.markers) + (c.atLoad ? " at load" : " from the menu"));
        mainWindow.reset();
        prompt.clear();
        if (c.atLoad)
            useMarkersAtLoad();
        std::vector<std::uint32_t> frames;
        for (std::uint32_t i = 0; i < c.markers; ++i)
            frames.push_back(2 * i + 1);
        open(wavWith("many.wav", { { "cue ", mk::cue(frames) } }));
        SampleDocument& doc = window().document();
        EXPECT_EQ(window().statusText(0).toStdString(),
            std::to_string(c.markers) + " slice markers in this file");
        const std::vector<Point> before = pointsOf(doc);
        if (!c.atLoad)
            trigger("edit-use-slice-markers");
        const bool refused = c.markers > PointTable::kMaxPoints;
        if (refused) {
            ASSERT_FALSE(prompt.empty());
            EXPECT_EQ(prompt.last().text, kPointLimitMessage);
            EXPECT_EQ(prompt.last().icon, UserPrompt::Icon::Warning);
            EXPECT_EQ(pointsOf(doc), before);
            EXPECT_FALSE(act("edit-undo")->isEnabled()) << "no step for nothing";
        } else {
            EXPECT_EQ(lockedFrames(doc), frames);
        }
    }
}

// "Use slice markers when a file has them" does the menu's work once the load's search is
// done, and the acid chunk's beats give the bars, the beats and the tempo; the load leaves
// nothing to undo. Off (the default), bars the user set stay when the menu is used later.
TEST_F(SliceMarkersWindowTest, MarkersAtLoadAndTheAcidBeatsGiveTheBars)
{
    EXPECT_FALSE(Configuration {}.useSliceMarkers) << "off by default";
    const std::vector<test::ExtraChunk> chunks { { "cue ", mk::cue({ 20000, 10000 }) },
        { "acid", mk::acid(10, 128.0f) } };

    open(demoWith("loop.wav", chunks));
    SampleDocument& doc = window().document();
    EXPECT_TRUE(lockedFrames(doc).empty());
    doc.bars = 3;
    window().model().announce(DocumentChange::Tempo);
    trigger("edit-use-slice-markers");
    EXPECT_EQ(lockedFrames(doc), (std::vector<std::uint32_t> { 10000, 20000 }));
    EXPECT_EQ(doc.bars, 3) << "the user's bars stay";

    answer("PreferencesDialog", "okButton",
        [](QDialog& d) { d.findChild<QCheckBox*>("useSliceMarkersBox")->setChecked(true); });
    trigger("file-preferences");
    EXPECT_TRUE(window().configuration().useSliceMarkers);
    open(demoWith("again.wav", chunks));
    SampleDocument& loaded = window().document();
    EXPECT_EQ(lockedFrames(loaded), (std::vector<std::uint32_t> { 10000, 20000 }));
    EXPECT_GT(loaded.points.count(), 2u) << "the found points stay behind the markers";
    EXPECT_EQ(child<QLabel>("barsLabel")->text(), "2");
    EXPECT_EQ(child<QLabel>("beatsLabel")->text(), "2");
    EXPECT_EQ(child<QLabel>("tempoLabel")->text().toStdString(), tempoLabel(loaded.tempo));
    EXPECT_EQ(loaded.tempo, tempoOf(loaded.dataLength(), 2, loaded.format.sampleRate, 2, 2));
    EXPECT_FALSE(act("edit-undo")->isEnabled());
    EXPECT_TRUE(prompt.empty());

    window().close();
    EXPECT_EQ(store.readString(kConfigGroup, "UseSliceMarkers"), "true");
}

// Save of the whole sample keeps the opened file's text and markers while "Keep metadata of
// opened files" is on (the default); off, it writes the format and the data alone.
TEST_F(SliceMarkersWindowTest, SaveKeepsTheMetadataWhileThePreferenceIsOn)
{
    const std::string path
        = wavWith("take.wav", { { "LIST", infoList() }, { "cue ", mk::cue({ 4000 }) } });
    open(path);
    EXPECT_TRUE(window().configuration().keepMetadata);
    runSave("file-save");
    const FileMetadata kept = readFileMetadata(path, kFrames);
    EXPECT_EQ(kept.markers, (std::vector<std::uint32_t> { 4000 }));
    EXPECT_NE(textOf(test::readBytes(path)).find("INFOINAM"), std::string::npos);

    answer("PreferencesDialog", "okButton",
        [](QDialog& d) { d.findChild<QCheckBox*>("keepMetadataBox")->setChecked(false); });
    trigger("file-preferences");
    runSave("file-save");
    EXPECT_EQ(test::readBytes(path).size(), 44u + 2 * kFrames) << "the format and the data alone";
    ASSERT_TRUE(prompt.empty()) << prompt.last().text;
    window().close();
    EXPECT_EQ(store.readString(kConfigGroup, "KeepMetadata"), "false");
}

// The Keymap settings' two switches reach the files (each segment's key in its file, the
// Hydrogen kit's mute groups) and are kept for the next run.
TEST_F(SliceMarkersWindowTest, KeymapSwitchesReachTheFilesAndAreKept)
{
    open(writeWav("take.wav", 1, 8000));
    SampleDocument& doc = window().document();
    doc.points.append(SlicePoint { 8000, 0, 1, 1, 1, 0 });
    doc.points.setBoundaries(doc.dataLength());
    doc.bars = 0; // 8000 frames as one beat: 331 BPM, which Hydrogen plays
    doc.beats = 1;
    UpdateTempo(doc);
    doc.notify(DocumentChange::Points | DocumentChange::Tempo);
    window().model().announce(DocumentChange::Points | DocumentChange::Tempo);
    const auto muteGroups = [](const std::string& song) {
        std::vector<std::string> groups;
        const std::regex group("<muteGroup>([^<]*)</muteGroup>");
        for (auto it = std::sregex_iterator(song.begin(), song.end(), group);
             it != std::sregex_iterator(); ++it)
            groups.push_back((*it)[1]);
        return groups;
    };

    for (const bool on : { false, true }) {
        SCOPED_TRACE(on ? "switched" : "as at first");
        answerKeymap([on](KeymapSettingsDialog& d) {
            QCheckBox* keys = d.findChild<QCheckBox*>("segmentKeysCheck");
            QCheckBox* choke = d.findChild<QCheckBox*>("chokeSlicesCheck");
            EXPECT_FALSE(keys->isChecked());
            EXPECT_TRUE(choke->isChecked());
            if (on) {
                keys->setChecked(true);
                choke->setChecked(false);
            }
        });
        const std::string name = on ? "on" : "off";
        files.answers.push_back(QString::fromStdString(dir.file((name + ".wav").c_str())));
        runSave("file-save-segments");
        EXPECT_EQ(textOf(test::readBytes(dir.file((name + "1.wav").c_str()))).find("smpl")
                != std::string::npos,
            on)
            << "the root key in the segment file";

        answerKeymap([](KeymapSettingsDialog&) {});
        files.answers.push_back(QString::fromStdString(dir.file((name + ".mid").c_str())));
        files.answers.push_back(QString::fromStdString(dir.file((name + ".h2drumkit").c_str())));
        runSave("file-save-template-and-bank");
        EXPECT_TRUE(QTest::qWaitFor([&] { return files.answers.empty(); }, 30000));
        EXPECT_TRUE(QTest::qWaitFor([&] { return !window().saveCommands().running(); }, 30000));
        ASSERT_TRUE(prompt.empty()) << prompt.last().text;
        const auto groups
            = muteGroups(textOf(test::readBytes(dir.file((name + ".h2song").c_str()))));
        const std::vector<std::string> expected
            = on ? std::vector<std::string> { "-1", "-1" } : std::vector<std::string> { "0", "1" };
        EXPECT_EQ(groups, expected) << "each slice in a mute group of its own";
        ASSERT_TRUE(prompt.empty()) << prompt.last().text;
    }

    window().close();
    EXPECT_EQ(store.readString(kConfigGroup, "WriteSegmentKeys"), "true");
    EXPECT_EQ(store.readString(kConfigGroup, "ChokeSlices"), "false");
    mainWindow.reset();
    const KeyMapping& next = window().saveCommands().keymap().mapping();
    EXPECT_TRUE(next.writeSegmentKeys());
    EXPECT_FALSE(next.chokeSlices());
}

} // namespace sw
