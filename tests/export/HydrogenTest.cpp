#include "RiffTree.h"
#include "export/HydrogenSaveWorker.h"
#include "support/ExportFixture.h"
#include "support/ExportRun.h"
#include "support/ScratchDir.h"
#include "support/TarReader.h"
#include "support/TextHelpers.h"
#include "util/RecordingPrompt.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

namespace sw {

using test::allOf;

namespace {
    std::string textOf(const test::Bytes& b)
    {
        return std::string(b.begin(), b.end());
    }
} // namespace

// Hydrogen plays a note up to 5 ticks early but never late: a hit goes on the next whole tick
// with the lead that takes it back; one within the last tick stays on it.
TEST(HydrogenSong, PlacesHitsOnTicksWithALead)
{
    HydrogenSong song;
    song.bars = 1;
    // A bar has 192 ticks and leadLag counts in units of 5 ticks. A hit at 10.01 goes to tick 11,
    // 0.99 too late, and -0.99 / 5 = -0.198 takes it back. A hit at 191.5 would round up to 192,
    // outside the song, so it stays on 191 without a lead.
    const struct {
        double exactTick;
        int tick;
        double leadLag;
    } cases[] = {
        { 0, 0, 0 },
        { 48, 48, 0 },
        { 10.5, 11, -0.1 },
        { 10.01, 11, -0.198 },
        { 191.5, 191, 0 },
    };
    for (const auto& c : cases) {
        // placement() takes a fraction of the song's length, which is one bar here.
        const HydrogenSong::Placement p = song.placement(c.exactTick / 192.0);
        EXPECT_EQ(p.tick, c.tick) << c.exactTick;
        EXPECT_NEAR(p.leadLag, c.leadLag, 1e-9) << c.exactTick;
    }
}

// The kit holds one instrument per segment, named after the kit and numbered like segment
// files, with its WAV file made of the segment reader's output; split channels are panned to
// their sides. The song has a pattern per bar and plays every instrument once where its
// segment starts.
TEST(HydrogenSaveWorker, KitAndSongHoldEverySegment)
{
    const struct {
        const char* label;
        std::uint16_t channels;
        std::vector<std::uint32_t> points;
        std::vector<std::uint8_t> marks;
        bool split;
        std::vector<std::string> names;
        std::vector<std::string> pans;
        std::vector<double> starts; // fractions of the loop
        std::vector<std::array<std::uint32_t, 3>> spans; // offset, length, step
    } cases[] = {
        { "mono", 1, { 22050, 44100, 70000 }, {}, false, { "kit1", "kit2", "kit3", "kit4" },
            { "0", "0", "0", "0" }, { 0, 0.25, 0.5, 70000.0 / 88200 },
            { { { 0, 22050, 1 }, { 22050, 22050, 1 }, { 44100, 25900, 1 },
                { 70000, 18198, 1 } } } },
        { "split", 2, { 88200, 132302 }, { 2, 1 }, true, { "kit1L", "kit2L", "kit1R", "kit2R" },
            { "-1", "-1", "1", "1" }, { 0, 88200.0 / 176398, 0, 132300.0 / 176398 },
            { { { 0, 44100, 2 }, { 88200, 44098, 2 }, { 2, 66150, 2 }, { 132302, 22048, 2 } } } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        test::ScratchDir dir;
        test::ExportRun r;
        test::makeDocument(r.bench.doc, c.channels, 44100, c.points, c.marks);
        if (c.split)
            r.bench.doc.channelMode = ChannelMode::Split;
        r.bench.doc.fileName = dir.file("take.wav");
        r.bench.keys.setSmoothEndPoints(false);
        r.bench.doc.bars = 1;
        r.bench.doc.beats = 2; // 1.5 bars: a whole pattern and a half one
        r.bench.doc.tempo = 90.0;
        r.saveKit(dir.file("kit.h2drumkit"), dir.file("kit.h2song"));
        ASSERT_FALSE(r.failed) << r.prompt.last().text;
        EXPECT_EQ(r.written,
            (std::vector<std::string> { dir.file("kit.h2drumkit"), dir.file("kit.h2song") }));

        const auto members = test::readTarGz(test::readBytes(dir.file("kit.h2drumkit")));
        ASSERT_EQ(members.size(), 2 + c.names.size());
        EXPECT_EQ(members[0].name, "kit/");
        EXPECT_EQ(members[1].name, "kit/drumkit.xml");
        const std::string xml = textOf(members[1].data);
        EXPECT_EQ(allOf(xml, "<drumkit_info[^>]*>\\s*<name>([^<]*)</name>"),
            std::vector<std::string> { "kit" });
        EXPECT_EQ(allOf(xml, "<instrument>\\s*<id>\\d+</id>\\s*<name>([^<]*)</name>"), c.names);
        EXPECT_EQ(allOf(xml, "<pan>([^<]*)</pan>"), c.pans);
        std::vector<std::string> files;
        for (const std::string& n : c.names)
            files.push_back(n + ".wav");
        EXPECT_EQ(allOf(xml, "<filename>([^<]*)</filename>"), files);
        for (std::size_t i = 0; i < c.names.size(); ++i) {
            SCOPED_TRACE(c.names[i]);
            EXPECT_EQ(members[2 + i].name, "kit/" + files[i]);
            const test::Bytes& wav = members[2 + i].data;
            ASSERT_GT(wav.size(), 44u);
            EXPECT_EQ(test::le32(wav, 40), wav.size() - 44);
            EXPECT_EQ(test::le16(wav, 22), 1u);
            const auto& [offset, length, step] = c.spans[i];
            EXPECT_EQ(test::Bytes(wav.begin() + 44, wav.end()),
                test::slice(r.bench.doc, offset, length, static_cast<int>(step)));
        }

        const std::string song = textOf(test::readBytes(dir.file("kit.h2song")));
        EXPECT_EQ(allOf(song, "<bpm>([^<]*)</bpm>"), std::vector<std::string> { "90" });
        EXPECT_EQ(allOf(song, "<size>([^<]*)</size>"), (std::vector<std::string> { "192", "96" }));
        EXPECT_EQ(allOf(song, "<patternID>([^<]*)</patternID>"),
            (std::vector<std::string> { "Bar 1", "Bar 2" }));
        EXPECT_EQ(allOf(song, "<drumkit>([^<]*)</drumkit>").size(), c.names.size());
        // Every instrument once, at its segment's start within a hundredth of a tick.
        const std::string bar2 = song.substr(song.find("<name>Bar 2</name>"));
        const auto positions = allOf(song, "<position>([^<]*)</position>");
        const auto leads = allOf(song, "<leadlag>([^<]*)</leadlag>");
        const auto instruments = allOf(song, "<note>[^]*?<instrument>([^<]*)</instrument>");
        const std::size_t inBar2 = allOf(bar2, "<position>([^<]*)</position>").size();
        ASSERT_EQ(positions.size(), c.names.size());
        ASSERT_EQ(leads.size(), c.names.size());
        ASSERT_EQ(instruments.size(), c.names.size());
        std::vector<bool> seen(c.names.size());
        for (std::size_t n = 0; n < positions.size(); ++n) {
            const std::size_t i = std::stoul(instruments[n]);
            ASSERT_LT(i, seen.size());
            EXPECT_FALSE(seen[i]);
            seen[i] = true;
            const bool second = n >= positions.size() - inBar2;
            const double tick
                = std::stod(positions[n]) + 5 * std::stod(leads[n]) + (second ? 192 : 0);
            EXPECT_NEAR(tick, c.starts[i] * 288, 0.01) << c.names[i];
        }
    }
}

// Each instrument, in the kit and in the song, cuts itself off when retriggered, as the SFZ
// instrument's slices do; the switch turns that off.
TEST(HydrogenSaveWorker, EachInstrumentHasAMuteGroupOfItsOwn)
{
    const struct {
        bool choke;
        std::vector<std::string> groups;
    } cases[] = {
        { true, { "0", "1", "2", "3" } },
        { false, { "-1", "-1", "-1", "-1" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.choke);
        test::ScratchDir dir;
        test::ExportRun r;
        test::makeDocument(r.bench.doc, 1, 44100, { 22050, 44100, 70000 });
        r.bench.doc.fileName = dir.file("take.wav");
        r.bench.doc.bars = 1;
        r.bench.doc.tempo = 120.0;
        r.bench.keys.setChokeSlices(c.choke);
        r.saveKit(dir.file("kit.h2drumkit"), dir.file("kit.h2song"));
        ASSERT_FALSE(r.failed) << r.prompt.last().text;
        const auto members = test::readTarGz(test::readBytes(dir.file("kit.h2drumkit")));
        ASSERT_GE(members.size(), 2u);
        EXPECT_EQ(allOf(textOf(members[1].data), "<muteGroup>([^<]*)</muteGroup>"), c.groups);
        EXPECT_EQ(allOf(textOf(test::readBytes(dir.file("kit.h2song"))),
                      "<muteGroup>([^<]*)</muteGroup>"),
            c.groups);
    }
}

// A song needs a length and a tempo Hydrogen plays; without them nothing is written, and
// the message says why.
TEST(HydrogenSaveWorker, RefusesASongHydrogenCannotPlay)
{
    const struct {
        int bars, beats;
        double tempo;
        const char* why;
    } cases[] = {
        { 0, 0, 120, "no length" },
        { 1, 0, 401, "outside the 10 to 400 BPM" },
        { 64, 0, 5, "outside the 10 to 400 BPM" },
    };
    for (const auto& c : cases) {
        test::ScratchDir dir;
        test::ExportRun r;
        test::makeDocument(r.bench.doc, 1, 3000, { 2000 });
        r.bench.doc.bars = c.bars;
        r.bench.doc.beats = c.beats;
        r.bench.doc.tempo = c.tempo;
        r.saveKit(dir.file("kit.h2drumkit"), dir.file("kit.h2song"));
        EXPECT_TRUE(r.failed);
        EXPECT_NE(r.prompt.last().text.find(c.why), std::string::npos) << r.prompt.last().text;
        EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
        // The kit alone needs no tempo.
        r.saveKit(dir.file("kit.h2drumkit"), "");
        EXPECT_FALSE(r.failed);
        EXPECT_EQ(r.written, std::vector<std::string> { dir.file("kit.h2drumkit") });
    }
}

} // namespace sw
