/*
 * Saves small made-up documents as SoundFont banks and MIDI templates and compares the files with
 * values worked out by hand. Two tests at the start check the choice of a format and the layout of
 * samples without writing a file. The others fill a document, set the key mapping, save through an
 * ExportRun that records the written paths, the failure flag and the prompts, and then read the
 * result back. Points, locators and lengths are byte counts into 16-bit audio, so a stereo frame
 * takes 4 bytes and its right sample lies 2 bytes after the left one. Several tests also check
 * that a save in passes leaves the document as it found it.
 */
#include "RiffTree.h"
#include "document/RegionPass.h"
#include "export/BankFormats.h"
#include "export/BankSample.h"
#include "export/BankSaveWorker.h"
#include "export/SoundFontBank.h"
#include "export/TemplateSaveWorker.h"
#include "support/ExportFixture.h"
#include "support/ExportRun.h"
#include "support/ScratchDir.h"
#include "util/RecordingPrompt.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace sw {

using test::Bytes;
using test::le16;
using test::le32;

namespace {
    // What a saved SoundFont holds, as parallel lists in file order. Entry i of the names, data,
    // types and links comes from sample header i; entry i of the keys and pans comes from
    // instrument zone i. The two groups match by index because these banks have one zone a sample.
    struct BankContent {
        std::vector<std::string> names;
        std::vector<Bytes> data; // the points of each sample, without the zeros after it
        std::vector<std::uint16_t> types, links;
        std::vector<std::int16_t> pans;
        std::vector<std::array<std::uint8_t, 3>> keys; // low, high, root
        std::vector<test::RiffChunk> tree;
    };

    // Parses the file into its chunk tree and reads the sample headers and zone generators at
    // fixed offsets. It fits banks laid out as the SoundFont writer lays them out, not SoundFonts
    // in general.
    BankContent readBank(const std::string& path)
    {
        BankContent b;
        b.tree = test::riffTree(test::readBytes(path));
        const Bytes& shdr = test::findChunk(b.tree, "sfbk/pdta/shdr").data;
        const Bytes& smpl = test::findChunk(b.tree, "sfbk/sdta/smpl").data;
        const Bytes& igen = test::findChunk(b.tree, "sfbk/pdta/igen").data;
        // A sample header takes 46 bytes, and the strict comparison leaves out the last one, which
        // closes the list. With 184 bytes, r takes 0, 46 and 92, and 138 + 46 is no longer below
        // 184: three samples.
        for (std::size_t r = 0; r + 46 < shdr.size(); r += 46) {
            const std::string name = test::text(shdr, r, 20);
            b.names.push_back(name.substr(0, name.find('\0')));
            const std::uint32_t start = le32(shdr, r + 20);
            // The end field counts sample points, as start does, and lies 46 points into the zeros
            // behind the sample. Taking these off leaves the sample itself; the factor 2 below
            // turns points into bytes.
            const std::uint32_t end = le32(shdr, r + 24) - 46;
            b.data.emplace_back(smpl.begin() + 2 * start, smpl.begin() + 2 * end);
            b.links.push_back(le16(shdr, r + 42));
            b.types.push_back(le16(shdr, r + 44));
        }
        // A zone takes 16 bytes: four generators, each a 2-byte operator and a 2-byte amount. The
        // amount of the first holds the low and high key, that of the second the pan, that of the
        // third the root key. The 4-byte closing generator ends the loop: with 52 bytes, g stops
        // at 48. A change in the order or number of the zone's generators needs these offsets
        // changed too.
        for (std::size_t g = 0; g + 4 < igen.size(); g += 16) {
            b.keys.push_back({ igen[g + 2], igen[g + 3], igen[g + 10] });
            b.pans.push_back(static_cast<std::int16_t>(le16(igen, g + 6)));
        }
        return b;
    }
} // namespace

// An unknown extension and a missing one both give SoundFont 2. The dot in "dir.dls/bank" belongs
// to the folder, so that name counts as having no extension.
TEST(BankFormats, FormatFollowsTheLowerCasedExtension)
{
    const struct {
        const char* name;
        std::string format;
    } cases[] = {
        { "a.sf2", "SoundFont 2" },
        { "a.SF2", "SoundFont 2" },
        { "a.xyz", "SoundFont 2" },
        { "bank", "SoundFont 2" },
        { "dir.dls/bank", "SoundFont 2" },
        { "a.dls", "DLS level 1" },
        { "a.DLS", "DLS level 1" },
        { "a.gig", "GigaSampler" },
        { "a.Pbf", "Pinnacle bank" },
        { "a.sfz", "SFZ" },
        { "a.H2Drumkit", "Hydrogen drumkit" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(bankFormatOf(c.name).type().name, c.format) << c.name;
}

// Linked stereo segments become left/right pairs for a SoundFont and one interleaved wave
// for a GigaSampler instrument.
TEST(bankSamples, StereoLayouts)
{
    // 2000 stereo frames are 8000 bytes, cut at 4000. The second segment stops one frame early, so
    // it has 3996 bytes interleaved or 1998 for each channel, while the first has 4000 or 2000.
    test::ExportBench b;
    test::makeDocument(b.doc, 2, 2000, { 4000 });
    const RegionPass pass(b.doc, 0);
    using Side = BankSample::Side;
    const struct {
        BankSample::StereoLayout layout;
        std::vector<Side> sides;
        std::vector<std::uint32_t> segments, offsets, lengths;
        int channels;
    } cases[] = {
        { BankSample::StereoLayout::ChannelPairs,
            { Side::Left, Side::Right, Side::Left, Side::Right }, { 0, 0, 1, 1 },
            { 0, 2, 4000, 4002 }, { 2000, 2000, 1998, 1998 }, 1 },
        { BankSample::StereoLayout::Interleaved, { Side::Stereo, Side::Stereo }, { 0, 1 },
            { 0, 4000 }, { 4000, 3996 }, 2 },
    };
    for (const auto& c : cases) {
        const std::vector<BankSample> s = bankSamples(pass, b.keys, c.layout);
        ASSERT_EQ(s.size(), c.sides.size());
        for (std::size_t i = 0; i < s.size(); ++i) {
            SCOPED_TRACE(i);
            // Names are numbered by sample and not by segment, so the four samples of two stereo
            // pairs run from QZ1 to QZ4.
            EXPECT_EQ(s[i].name, "QZ" + std::to_string(i + 1));
            EXPECT_EQ(s[i].side, c.sides[i]);
            EXPECT_EQ(s[i].segment, c.segments[i]);
            EXPECT_EQ(s[i].sourceOffset, c.offsets[i]);
            EXPECT_EQ(s[i].byteLength, c.lengths[i]);
            EXPECT_EQ(s[i].outputChannels, c.channels);
            // The root key follows the segment, which gives both sides of a pair the same key: 48,
            // 48, 49, 49 for the channel pairs.
            EXPECT_EQ(s[i].rootKey, 48 + c.segments[i]);
        }
    }
}

TEST(BankSaveWorker, MonoSegmentsBecomeMappedSamples)
{
    // 3000 mono frames are 6000 bytes, and the points at 2000 and 4000 cut them into three
    // segments.
    test::ExportRun r;
    test::ScratchDir dir;
    test::makeDocument(r.bench.doc, 1, 3000, { 2000, 4000 });
    r.bench.doc.fileName = dir.file("take.wav");
    // Smoothing lengthens a segment's end, so it has to be off for the samples to equal slices of
    // the document.
    r.bench.keys.setSmoothEndPoints(false);
    r.bench.keys.setInterval(4);
    r.saveBank(SoundFontBank(), dir.file("take.sf2"));
    ASSERT_FALSE(r.failed);
    ASSERT_EQ(r.written, std::vector<std::string> { dir.file("take.sf2") });
    ASSERT_TRUE(r.prompt.empty());

    const BankContent b = readBank(dir.file("take.sf2"));
    EXPECT_EQ(b.names, (std::vector<std::string> { "QZ1", "QZ2", "QZ3" }));
    // Each list has one closing record after the three samples: 4 bags of 4 bytes, 3 zones of 16
    // bytes and a 4-byte generator, 4 headers of 46 bytes.
    EXPECT_EQ(test::findChunk(b.tree, "sfbk/pdta/ibag").data.size(), 16u);
    EXPECT_EQ(test::findChunk(b.tree, "sfbk/pdta/igen").data.size(), 52u);
    EXPECT_EQ(test::findChunk(b.tree, "sfbk/pdta/shdr").data.size(), 184u);
    // The last segment ends 2 bytes before the right locator, as the segment files do.
    EXPECT_EQ(b.data[0], test::slice(r.bench.doc, 0, 2000));
    EXPECT_EQ(b.data[1], test::slice(r.bench.doc, 2000, 2000));
    EXPECT_EQ(b.data[2], test::slice(r.bench.doc, 4000, 1998));
    // In a SoundFont, type 1 is a mono sample, 2 a right one and 4 a left one.
    EXPECT_EQ(b.types, (std::vector<std::uint16_t> { 1, 1, 1 }));
    EXPECT_EQ(b.pans, (std::vector<std::int16_t> { 0, 0, 0 }));
    // Interval 4 from 48: keys 46..50, 51..55, 56..60.
    EXPECT_EQ(b.keys[0], (std::array<std::uint8_t, 3> { 46, 50, 48 }));
    EXPECT_EQ(b.keys[1], (std::array<std::uint8_t, 3> { 51, 55, 53 }));
    EXPECT_EQ(b.keys[2], (std::array<std::uint8_t, 3> { 56, 60, 58 }));
    const Bytes& phdr = test::findChunk(b.tree, "sfbk/pdta/phdr").data;
    // The length is given because a string built from the literal alone would stop before the
    // zero. Comparing the zero as well proves that the name ends there.
    EXPECT_EQ(test::text(phdr, 0, 5), std::string("take\0", 5));
    const Bytes& inam = test::findChunk(b.tree, "sfbk/INFO/INAM").data;
    EXPECT_EQ(test::text(inam, 0, 12), std::string("Slicewright\0", 12));
}

TEST(BankSaveWorker, LinkedStereoSegmentsBecomeLinkedPairs)
{
    test::ExportRun r;
    test::ScratchDir dir;
    test::makeDocument(r.bench.doc, 2, 2000, { 4000 });
    r.bench.keys.setSmoothEndPoints(false);
    r.saveBank(SoundFontBank(), dir.file("loop.sf2"));
    ASSERT_FALSE(r.failed);
    const BankContent b = readBank(dir.file("loop.sf2"));
    EXPECT_EQ(b.names, (std::vector<std::string> { "QZ1", "QZ2", "QZ3", "QZ4" }));
    EXPECT_EQ(b.types, (std::vector<std::uint16_t> { 4, 2, 4, 2 }));
    // A link is the index of the partner's header, so samples 0 and 1 name each other, as do 2 and
    // 3. The pans below are in tenths of a percent, -500 being fully left.
    EXPECT_EQ(b.links, (std::vector<std::uint16_t> { 1, 0, 3, 2 }));
    EXPECT_EQ(b.pans, (std::vector<std::int16_t> { -500, 500, -500, 500 }));
    EXPECT_EQ(b.keys[0], b.keys[1]);
    // No interval is set here, and each segment gets a single key: 48 for the first pair, 49 for
    // the second.
    EXPECT_EQ(b.keys[2], (std::array<std::uint8_t, 3> { 49, 49, 49 }));
    // The last argument is the channel count: the slice steps over the other channel's samples,
    // and starting 2 bytes later picks the right channel.
    EXPECT_EQ(b.data[0], test::slice(r.bench.doc, 0, 2000, 2));
    EXPECT_EQ(b.data[1], test::slice(r.bench.doc, 2, 2000, 2));
    EXPECT_EQ(b.data[2], test::slice(r.bench.doc, 4000, 1998, 2));
    EXPECT_EQ(b.data[3], test::slice(r.bench.doc, 4002, 1998, 2));
}

// Split mode writes one bank per selected channel from that channel's points; a linked
// document with one channel selected is saved as that channel alone. The document is as
// before afterwards.
TEST(BankSaveWorker, ChannelPassesWriteOneFilePerChannel)
{
    // For first and last, 1 is the left channel and 2 the right. The channel codes of the points
    // given to makeDocument run the other way: 2 marks a left point, 1 a right one.
    const struct {
        ChannelMode mode;
        int first, last;
        std::vector<std::string> files;
    } cases[] = {
        { ChannelMode::Split, 1, 2, { "bankL.sf2", "bankR.sf2" } },
        { ChannelMode::Split, 2, 2, { "bankR.sf2" } },
        { ChannelMode::Linked, 1, 1, { "bankL.sf2" } },
        { ChannelMode::Linked, 2, 2, { "bankR.sf2" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.files.front() + (c.mode == ChannelMode::Split ? " split" : " linked"));
        // The cases share file names, so each has its own folder and document.
        test::ExportRun r;
        test::ScratchDir dir;
        // Split: left points at 800 and 2400, a right point at 1602. Linked: the same frames.
        if (c.mode == ChannelMode::Split)
            test::makeDocument(r.bench.doc, 2, 1000, { 800, 1602, 2400 }, { 2, 1, 2 });
        else
            test::makeDocument(r.bench.doc, 2, 1000, { 800, 1600, 2400 });
        r.bench.doc.channelMode = c.mode;
        r.bench.doc.firstChannel = c.first;
        r.bench.doc.lastChannel = c.last;
        r.bench.keys.setSmoothEndPoints(false);
        // Taken before the save, to compare the points with afterwards.
        const BoundaryList before = r.bench.doc.boundaries;
        r.saveBank(SoundFontBank(), dir.file("bank.xyz")); // any other extension is a SoundFont
        ASSERT_FALSE(r.failed);
        std::vector<std::string> expected;
        for (const std::string& f : c.files)
            expected.push_back(dir.file(f));
        EXPECT_EQ(r.written, expected);
        EXPECT_EQ(r.bench.doc.channelMode, c.mode);
        EXPECT_EQ(r.bench.doc.leftLocator, 0u);
        EXPECT_EQ(r.bench.doc.rightLocator, 4000u);
        ASSERT_EQ(r.bench.doc.boundaries.count(), before.count());
        // Points count from 1; entries 0 and count + 1 are the boundaries around them and must
        // come back too. The count is asserted first so that the indexes fit both lists.
        for (std::uint32_t i = 0; i <= before.count() + 1; ++i) {
            EXPECT_EQ(r.bench.doc.boundaries[i].position, before[i].position);
            EXPECT_EQ(r.bench.doc.boundaries[i].channel, before[i].channel);
        }
        for (const std::string& path : expected) {
            const BankContent b = readBank(path);
            // ".sf2" takes four characters, so the fifth from the end is the channel letter.
            const bool right = path.back() == '2' && path[path.size() - 5] == 'R';
            for (const std::uint16_t t : b.types)
                EXPECT_EQ(t, 1);
            if (c.mode == ChannelMode::Linked) {
                // Every point counts as a point of the one channel.
                ASSERT_EQ(b.data.size(), 4u);
                // The first 800 interleaved bytes hold 400 bytes of one channel.
                EXPECT_EQ(b.data[0], test::slice(r.bench.doc, right ? 2 : 0, 400, 2));
            } else if (right) {
                ASSERT_EQ(b.data.size(), 2u);
                EXPECT_EQ(b.data[0], test::slice(r.bench.doc, 2, 800, 2));
                // From 1602 to the end the right channel has 600 samples. The last is left out,
                // which leaves 599, or 1198 bytes.
                EXPECT_EQ(b.data[1], test::slice(r.bench.doc, 1602, 1198, 2));
            } else {
                ASSERT_EQ(b.data.size(), 3u);
                EXPECT_EQ(b.data[0], test::slice(r.bench.doc, 0, 400, 2));
                EXPECT_EQ(b.data[1], test::slice(r.bench.doc, 800, 800, 2));
                // Of the 400 left samples from 2400 on, 399 are written, or 798 bytes.
                EXPECT_EQ(b.data[2], test::slice(r.bench.doc, 2400, 798, 2));
            }
        }
    }
}

// Samples are as long as the smoothed segment files; names get leading zeros; keys of a
// wide interval stop at the keyboard's end.
TEST(BankSaveWorker, SmoothingNumberingAndKeyLimits)
{
    // Nine points make ten segments, the fewest that need two digits in the names.
    test::ExportRun r;
    test::ScratchDir dir;
    std::vector<std::uint32_t> points;
    for (std::uint32_t i = 1; i <= 9; ++i)
        points.push_back(1000 * i);
    test::makeDocument(r.bench.doc, 1, 5000, points);
    r.bench.keys.setBaseNote(0);
    r.bench.keys.setInterval(12);
    r.bench.keys.setSmoothEndPoints(true);
    r.bench.keys.setSmoothingLevel(30);
    r.saveBank(SoundFontBank(), dir.file("b.sf2"));
    ASSERT_FALSE(r.failed);
    const BankContent b = readBank(dir.file("b.sf2"));
    ASSERT_EQ(b.names.size(), 10u);
    EXPECT_EQ(b.names.front(), "QZ01");
    EXPECT_EQ(b.names.back(), "QZ10");
    EXPECT_EQ(b.data[0].size(), 1300u); // 1000 bytes smoothed at 30
    // Roots lie interval + 1 keys apart and a range reaches half the interval to each side. The
    // first root is 0, so its range of -6 to 6 is cut to 0 to 6; the tenth is 9 * 13 = 117, with
    // 111 to 123.
    EXPECT_EQ(b.keys[0], (std::array<std::uint8_t, 3> { 0, 6, 0 }));
    EXPECT_EQ(b.keys[9], (std::array<std::uint8_t, 3> { 111, 123, 117 }));
}

TEST(BankSaveWorker, FailureShowsTheErrorAndRestoresTheDocument)
{
    test::ExportRun r;
    test::ScratchDir dir;
    test::makeDocument(r.bench.doc, 2, 1000, { 800, 1602 }, { 2, 1 });
    // In split mode the left pass covers 0 to 3998 only, so a right locator of 4000 at the end
    // shows that the document's own range is back.
    r.bench.doc.channelMode = ChannelMode::Split;
    // The folder does not exist, so the file cannot be created.
    r.saveBank(SoundFontBank(), dir.file("missing/bank.sf2"));
    EXPECT_TRUE(r.failed);
    EXPECT_TRUE(r.written.empty());
    // One message is shown, although split mode had a bank for each channel to write.
    ASSERT_EQ(r.prompt.entries().size(), 1u);
    EXPECT_EQ(r.prompt.last().icon, UserPrompt::Icon::Error);
    EXPECT_EQ(r.prompt.last().text,
        "Error saving SoundFont file;\r\nMay be insufficent disk space or file may be open");
    EXPECT_EQ(r.bench.doc.boundaries.count(), 2u);
    EXPECT_EQ(r.bench.doc.rightLocator, 4000u);
}

namespace {
    // The notes in the order they start; the note-off events are passed over.
    std::vector<int> notesOn(const MidiTemplate& t)
    {
        std::vector<int> out;
        for (const auto& e : t.noteEvents()) {
            if (e.on)
                out.push_back(e.note);
        }
        return out;
    }
} // namespace

TEST(TemplateSaveWorker, TemplateOfTheRegionWithTheKeyMapping)
{
    test::ExportRun r;
    test::ScratchDir dir;
    test::makeDocument(r.bench.doc, 1, 4000, { 2000, 4000, 6000 });
    r.bench.doc.bars = 2;
    r.bench.doc.beats = 0;
    r.bench.doc.tempo = 120.0;
    r.bench.doc.leftLocator = 1000; // the first point lies inside, the others too
    r.bench.keys.setInterval(2);
    r.saveTemplate(dir.file("t.mid"), { 1, true });
    ASSERT_FALSE(r.failed);
    ASSERT_EQ(r.written, std::vector<std::string> { dir.file("t.mid") });

    // Built again from the same document and keys, the template must give the file's bytes; its
    // fields can then be checked directly instead of parsing the MIDI file.
    const MidiTemplate t = TemplateSaveWorker::makeTemplate(r.bench.doc, r.bench.keys, { 1, true });
    EXPECT_EQ(test::readBytes(dir.file("t.mid")), t.bytes());
    EXPECT_EQ(t.points, (std::vector<std::uint32_t> { 2000, 4000, 6000 }));
    EXPECT_EQ(t.format, 1);
    EXPECT_TRUE(t.filterEnable);
    EXPECT_EQ(t.trackName, "Slicewright");
    // Three points inside the region make four segments and so four notes. Interval 2 sets them 3
    // keys apart from 48.
    EXPECT_EQ(notesOn(t), (std::vector<int> { 48, 51, 54, 57 }));

    r.bench.keys.setReverseNotes(true);
    EXPECT_EQ(notesOn(TemplateSaveWorker::makeTemplate(r.bench.doc, r.bench.keys, {})),
        (std::vector<int> { 57, 54, 51, 48 }));
    // Base note only wins over reverse notes.
    r.bench.keys.setBaseNoteOnly(true);
    const MidiTemplate base = TemplateSaveWorker::makeTemplate(r.bench.doc, r.bench.keys, {});
    EXPECT_EQ(notesOn(base), (std::vector<int> { 48, 48, 48, 48 }));
    // The flag is off in the template although the key mapping still has reverse notes set.
    EXPECT_FALSE(base.reverse);
}

TEST(TemplateSaveWorker, SplitModeWritesOneTemplatePerChannel)
{
    test::ExportRun r;
    test::ScratchDir dir;
    test::makeDocument(r.bench.doc, 2, 1000, { 800, 1602, 2400 }, { 2, 1, 2 });
    r.bench.doc.channelMode = ChannelMode::Split;
    r.bench.doc.bars = 1;
    r.bench.doc.tempo = 100.0;
    r.saveTemplate(dir.file("t.mid"));
    ASSERT_FALSE(r.failed);
    EXPECT_EQ(r.written, (std::vector<std::string> { dir.file("tL.mid"), dir.file("tR.mid") }));
    // Left pass over [0, 3998): 800 and 2400; right pass over [2, 4000): 1602.
    MidiTemplate left;
    // Fields not set here keep MidiTemplate's defaults, so the byte comparison also relies on
    // these agreeing with a document of one bar.
    left.trackName = "Slicewright";
    left.tempo = 100.0;
    left.right = 3998;
    left.points = { 800, 2400 };
    // One note more than there are points, as two points make three segments.
    left.notes = { 48, 49, 50 };
    EXPECT_EQ(test::readBytes(dir.file("tL.mid")), left.bytes());
    MidiTemplate right = left;
    right.left = 2;
    right.right = 4000;
    right.points = { 1602 };
    // Each channel's notes start again at the base note.
    right.notes = { 48, 49 };
    EXPECT_EQ(test::readBytes(dir.file("tR.mid")), right.bytes());
    EXPECT_EQ(r.bench.doc.boundaries.count(), 3u);
    EXPECT_EQ(r.bench.doc.leftLocator, 0u);
}

TEST(TemplateSaveWorker, FailureShowsTheError)
{
    test::ExportRun r;
    test::ScratchDir dir;
    test::makeDocument(r.bench.doc, 1, 1000);
    r.saveTemplate(dir.file("missing/t.mid"));
    EXPECT_TRUE(r.failed);
    ASSERT_EQ(r.prompt.entries().size(), 1u);
    EXPECT_EQ(r.prompt.last().text,
        "Error saving midi file;\r\nMay be insufficent disk space\r\nor file of same name may be "
        "open");
    // A failed save must not create the missing folder either.
    EXPECT_FALSE(std::filesystem::exists(dir.file("missing")));
}

} // namespace sw
