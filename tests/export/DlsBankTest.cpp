/*
 * Saves small documents as banks in both `DlsBank` variants, reads the files back as a flat list
 * of RIFF chunks, and compares chunk order, sizes and bytes with worked-out expectations. A
 * `DlsRun` supplies the document, key settings, scratch folder and recording notifier; its `save`
 * runs the bank command, after which the results are read from `failed`, `written`, `prompt` and
 * the notifier. Document and key settings must be in place before `save`. `expectedLayout` gives
 * the chunk order for a variant, `chunksNamed` picks the repeated chunks so that the k-th region,
 * link and wave can be checked together, and `expectCueOffsets` ties the pool table to the real
 * wave positions. The remaining tests cover stereo refusal, notifier results and a failed write.
 */
#include "export/DlsBank.h"
#include "RiffTree.h"
#include "export/BankSaveWorker.h"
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
using test::RiffChunk;
using Variant = DlsBank::Variant;

namespace {
    // Stands in for the vendor library; sees whether the file is complete when it is called.
    class FakeNotifier final : public GigaNotifier {
    public:
        explicit FakeNotifier(Result result)
            : m_result(result)
        {
        }
        Result notifyNewInstrument(const std::string& path) override
        {
            paths.push_back(path);
            // The size is taken during the call, so a later comparison with the finished file
            // shows whether anything was written after the notification. An absent file counts as
            // 0, because `file_size` would throw for it.
            sizes.push_back(std::filesystem::exists(path) ? std::filesystem::file_size(path) : 0);
            return m_result;
        }
        std::vector<std::string> paths;
        std::vector<std::uintmax_t> sizes;

    private:
        Result m_result;
    };

    // The bank command in a scratch folder, telling a stand-in for GigaSampler.
    struct DlsRun : test::ExportRun {
        test::ScratchDir dir;
        // The default result is success, so a test that doesn't care about notification sees no
        // error box from it.
        FakeNotifier notifier { GigaNotifier::Result::Notified };

        void save(Variant variant, const std::string& name)
        {
            // The bank gets the address of the member, so a test may assign another `FakeNotifier`
            // to `notifier` before saving, and what is recorded stays readable after the temporary
            // bank is gone.
            saveBank(DlsBank(variant, &notifier), dir.file(name));
        }
    };

    // Returns the chunks whose whole path matches, in the order of the tree, so index k means the
    // k-th region or wave. The pointers lead into `tree`, which must outlive them and stay
    // unchanged. RIFF identifiers have four characters, so short ones keep their blank, as in "ins
    // " and "rgn ".
    std::vector<const RiffChunk*> chunksNamed(
        const std::vector<RiffChunk>& tree, const std::string& path)
    {
        std::vector<const RiffChunk*> out;
        for (const RiffChunk& c : tree) {
            if (c.path == path)
                out.push_back(&c);
        }
        return out;
    }

    // Builds the path of each list and chunk in file order, for one instrument with one region per
    // wave. `stereo` matters to the GigaSampler variant alone, where it doubles the dimension
    // regions and adds a name chunk.
    std::vector<std::string> expectedLayout(Variant variant, std::size_t waves, bool stereo)
    {
        const bool giga = variant == Variant::GigaSampler;
        const std::string ins = "DLS /lins/ins ";
        const std::string rgn = ins + "/lrgn/rgn ";
        std::vector<std::string> p { "DLS ", "DLS /INFO" };
        for (const char* id : { "IARL", "IART", "ICMS", "ICMT", "ICOP", "ICRD", "IENG", "IGNR",
                 "IKEY", "IMED", "INAM", "IPRD", "ISBJ", "ISFT", "ISRC", "ISRF", "ITCH" })
            p.push_back(std::string("DLS /INFO/") + id);
        p.insert(p.end(), { "DLS /vers", "DLS /colh", giga ? "DLS /dlid" : "DLS /msyn" });
        p.insert(p.end(), { "DLS /lins", ins });
        // The place of the instrument's INFO list depends on the variant: GigaSampler has it ahead
        // of "insh", DLS after "lart", which is why it is added at two points.
        if (giga)
            p.insert(
                p.end(), { ins + "/INFO", ins + "/INFO/INAM", ins + "/INFO/ISFT", ins + "/dlid" });
        p.insert(p.end(), { ins + "/insh", ins + "/lrgn" });
        for (std::size_t k = 0; k < waves; ++k) {
            p.insert(p.end(), { rgn, rgn + "/rgnh", rgn + "/wsmp", rgn + "/wlnk" });
            if (!giga)
                continue;
            p.insert(p.end(), { rgn + "/3lnk", rgn + "/3prg" });
            // One "3ewl" list per dimension region: a mono region has one, a linked stereo region
            // two, one for each channel.
            for (int d = 0; d < (stereo ? 2 : 1); ++d)
                p.insert(p.end(),
                    { rgn + "/3prg/3ewl", rgn + "/3prg/3ewl/wsmp", rgn + "/3prg/3ewl/3ewa" });
            p.push_back(rgn + "/3dnl");
            if (stereo)
                p.push_back(rgn + "/3dnl/nam0");
            p.push_back(rgn + "/3ddp");
        }
        p.insert(p.end(), { ins + "/lart", ins + (giga ? "/lart/3ewg" : "/lart/art1") });
        if (!giga)
            p.push_back(ins + "/INFO");
        if (giga)
            p.insert(p.end(), { "DLS /3gri", "DLS /3gri/3gnl", "DLS /3gri/3gnl/3gnm" });
        p.insert(p.end(), { "DLS /ptbl", "DLS /wvpl" });
        // The pool repeats the region count, since wave k belongs to region k. Here too the order
        // differs: GigaSampler puts INFO ahead of the samples, DLS behind them.
        for (std::size_t k = 0; k < waves; ++k) {
            const std::string w = "DLS /wvpl/wave";
            if (giga)
                p.insert(p.end(),
                    { w, w + "/fmt ", w + "/INFO", w + "/INFO/INAM", w + "/data", w + "/smpl",
                        w + "/3gix" });
            else
                p.insert(p.end(),
                    { w, w + "/fmt ", w + "/wsmp", w + "/data", w + "/INFO", w + "/INFO/INAM" });
        }
        return p;
    }

    // Entry k of "ptbl" is the offset of wave k from the first byte after "wvpl".
    void expectCueOffsets(const std::vector<RiffChunk>& tree, std::size_t waves)
    {
        const Bytes& ptbl = test::findChunk(tree, "DLS /ptbl").data;
        // Two 32-bit words, the header size 8 and the number of cues, precede one offset per wave,
        // so three waves make 20 bytes. A failed ASSERT leaves this helper only; the calling test
        // goes on.
        ASSERT_EQ(ptbl.size(), 8 + 4 * waves);
        EXPECT_EQ(le32(ptbl, 0), 8u);
        EXPECT_EQ(le32(ptbl, 4), waves);
        // The data of a list begins with its four-character type, so the first wave header follows
        // 4 bytes later.
        const std::uint32_t pool = test::findChunk(tree, "DLS /wvpl").dataOffset + 4;
        const auto list = chunksNamed(tree, "DLS /wvpl/wave");
        ASSERT_EQ(list.size(), waves);
        // A cue points at the wave's own 8-byte header, hence the minus 8 from its data. Wave 0
        // has offset 0. In the mono DLS test wave 0 takes 12 bytes of list header, 26 of "fmt ",
        // 28 of "wsmp", 2008 of "data" and 24 of INFO, so wave 1 is at 2098.
        for (std::size_t k = 0; k < waves; ++k)
            EXPECT_EQ(le32(ptbl, 8 + 4 * k), list[k]->dataOffset - 8 - pool) << k;
    }

    std::string fieldText(const Bytes& b)
    {
        // Copies by length, not up to a zero, so terminators and padding take part in the
        // comparisons.
        return std::string(b.begin(), b.end());
    }
} // namespace

// Three mono segments, interval 2 from 48: DLS regions 47..49, 50..52, 53..55 with unity
// notes 48, 51, 54, every chunk in the order of the layout, the texts terminated, the waves
// the segments' samples.
TEST(DlsBank, DlsCollectionOfMonoSegments)
{
    DlsRun r;
    // 3000 mono frames of 16 bits are 6000 bytes; the boundaries are byte offsets, so the cuts at
    // 2000 and 4000 give three segments.
    test::makeDocument(r.bench.doc, 1, 3000, { 2000, 4000 });
    // With smoothing off the waves are plain slices of the document, which the comparison of the
    // sample data relies on.
    r.bench.keys.setSmoothEndPoints(false);
    r.bench.keys.setInterval(2);
    r.save(Variant::Dls, "kit.dls");
    ASSERT_FALSE(r.failed);
    ASSERT_EQ(r.written, std::vector<std::string> { r.dir.file("kit.dls") });
    EXPECT_TRUE(r.prompt.empty());
    // The bank was given a notifier, yet the DLS variant must not call it.
    EXPECT_TRUE(r.notifier.paths.empty());

    const auto tree = test::riffTree(test::readBytes(r.dir.file("kit.dls")));
    EXPECT_EQ(test::chunkPaths(tree), expectedLayout(Variant::Dls, 3, false));
    EXPECT_EQ(test::findChunk(tree, "DLS /vers").data, (Bytes { 0, 0, 1, 0, 1, 0, 0, 0 }));
    EXPECT_EQ(le32(test::findChunk(tree, "DLS /colh").data, 0), 1u);
    EXPECT_EQ(le32(test::findChunk(tree, "DLS /msyn").data, 0), 1u);
    // Three 32-bit words: the region count 3, then bank 0 and program 0.
    EXPECT_EQ(test::findChunk(tree, "DLS /lins/ins /insh").data,
        (Bytes { 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 }));
    // Header size 8 and a connection count of 0: the articulation chunk is present but changes
    // nothing.
    EXPECT_EQ(
        test::findChunk(tree, "DLS /lins/ins /lart/art1").data, (Bytes { 8, 0, 0, 0, 0, 0, 0, 0 }));
    // Size = text + terminator; an odd size gets a pad byte that the size leaves out.
    EXPECT_EQ(fieldText(test::findChunk(tree, "DLS /INFO/INAM").data),
        std::string("Slicewright Collection\0", 23));
    // An empty text still has its terminator, so the chunk is one byte long and not zero.
    EXPECT_EQ(test::findChunk(tree, "DLS /INFO/IARL").data, (Bytes { 0 }));
    // The explicit length keeps the terminator in the expected string; built from the bare literal
    // it would stop at the zero and be one byte short.
    EXPECT_EQ(
        fieldText(test::findChunk(tree, "DLS /INFO/IENG").data), std::string("Slicewright\0", 12));

    const auto regions = chunksNamed(tree, "DLS /lins/ins /lrgn/rgn /rgnh");
    const auto samples = chunksNamed(tree, "DLS /lins/ins /lrgn/rgn /wsmp");
    const auto links = chunksNamed(tree, "DLS /lins/ins /lrgn/rgn /wlnk");
    // Lowest key, highest key and unity note of each region. The unity note is the middle key, 48
    // + 3k, so region 1 has 51 and spans 50 to 52.
    const std::uint16_t keys[3][3] = { { 47, 49, 48 }, { 50, 52, 51 }, { 53, 55, 54 } };
    for (std::size_t k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        const Bytes& h = regions[k]->data;
        ASSERT_EQ(h.size(), 12u);
        EXPECT_EQ(le16(h, 0), keys[k][0]);
        EXPECT_EQ(le16(h, 2), keys[k][1]);
        // After the keys come the velocity range, 0 to 127, the option that lets a note overlap
        // itself, and key group 0, meaning none.
        EXPECT_EQ(le16(h, 4), 0);
        EXPECT_EQ(le16(h, 6), 127);
        EXPECT_EQ(le16(h, 8), 1);
        EXPECT_EQ(le16(h, 10), 0);
        // 20 bytes are the bare sample header without a loop record; the unity note is at offset
        // 4.
        ASSERT_EQ(samples[k]->data.size(), 20u);
        EXPECT_EQ(le32(samples[k]->data, 0), 20u);
        EXPECT_EQ(le16(samples[k]->data, 4), keys[k][2]);
        // The link ends with two 32-bit words: channel 1, the mono or left bit, and the index of
        // the wave's cue in "ptbl". The GigaSampler variant writes 0 for the channel.
        EXPECT_EQ(links[k]->data, (Bytes { 0, 0, 0, 0, 1, 0, 0, 0, std::uint8_t(k), 0, 0, 0 }));
    }
    expectCueOffsets(tree, 3);

    const auto formats = chunksNamed(tree, "DLS /wvpl/wave/fmt ");
    const auto waveSamples = chunksNamed(tree, "DLS /wvpl/wave/wsmp");
    const auto data = chunksNamed(tree, "DLS /wvpl/wave/data");
    const auto names = chunksNamed(tree, "DLS /wvpl/wave/INFO/INAM");
    // The last segment ends 2 bytes before the right locator.
    const Bytes expected[3] = { test::slice(r.bench.doc, 0, 2000),
        test::slice(r.bench.doc, 2000, 2000), test::slice(r.bench.doc, 4000, 1998) };
    for (std::size_t k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        // Uncompressed, 1 channel, 0xAC44 = 44100 Hz, 0x15888 = 88200 bytes per second, 2 bytes
        // per frame, 16 bits. The closing zero word makes 18 bytes; the GigaSampler form leaves it
        // out and has 16.
        EXPECT_EQ(formats[k]->data,
            (Bytes { 1, 0, 1, 0, 0x44, 0xAC, 0, 0, 0x88, 0x58, 1, 0, 2, 0, 16, 0, 0, 0 }));
        // The wave itself carries the neutral unity note 60. The region's own "wsmp", with the
        // note checked above, takes precedence over it in DLS.
        EXPECT_EQ(waveSamples[k]->data,
            (Bytes { 20, 0, 0, 0, 60, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0 }));
        EXPECT_EQ(data[k]->data, expected[k]);
        EXPECT_EQ(fieldText(names[k]->data), "QZ" + std::to_string(k + 1) + '\0');
    }
}

// The GigaSampler variant: fixed-size texts, its own chunks, two fresh GUIDs, the sample
// period, the dimension-region parameters; the notification gets the full path of the
// complete file.
TEST(DlsBank, GigaSamplerInstrumentOfMonoSegments)
{
    DlsRun r;
    test::makeDocument(r.bench.doc, 1, 3000, { 2000, 4000 });
    r.bench.keys.setSmoothEndPoints(false);
    // Each segment gets a single white key, counted from 48, so 49 and 51 are skipped and the
    // regions are 48, 50 and 52.
    r.bench.keys.setWhiteKeysOnly(true);
    // The name goes to the instrument's INAM; the INAM of the collection stays the fixed text.
    r.bench.keys.setBankName("Breaks");
    r.save(Variant::GigaSampler, "kit.gig");
    ASSERT_FALSE(r.failed);
    const std::string path = r.dir.file("kit.gig");
    const Bytes file = test::readBytes(path);
    EXPECT_EQ(
        r.notifier.paths, std::vector<std::string> { std::filesystem::absolute(path).string() });
    // The size seen during the call equals the final size, so the file was finished before the
    // notification.
    EXPECT_EQ(r.notifier.sizes, std::vector<std::uintmax_t> { file.size() });
    EXPECT_TRUE(r.prompt.empty());

    const auto tree = test::riffTree(file);
    EXPECT_EQ(test::chunkPaths(tree), expectedLayout(Variant::GigaSampler, 3, false));
    EXPECT_EQ(test::findChunk(tree, "DLS /vers").data, (Bytes { 0, 0, 1, 0, 0x54, 0xE1, 0x30, 1 }));
    // This field is filled with 256 blanks, unlike the zero-padded texts below and unlike the
    // single terminator in a DLS file.
    EXPECT_EQ(test::findChunk(tree, "DLS /INFO/IARL").data, Bytes(256, ' '));
    const Bytes& comment = test::findChunk(tree, "DLS /INFO/ICMT").data;
    ASSERT_EQ(comment.size(), 1024u);
    EXPECT_EQ(fieldText(comment).substr(0, std::strlen(DlsWriter::kComment)), DlsWriter::kComment);
    EXPECT_EQ(comment.back(), 0);
    const Bytes& name = test::findChunk(tree, "DLS /INFO/INAM").data;
    // 22 characters and 106 zeros fill 128 bytes. The instrument name below has a field of 64: 6
    // characters and 58 zeros.
    EXPECT_EQ(fieldText(name), "Slicewright Collection" + std::string(106, '\0'));
    EXPECT_EQ(fieldText(test::findChunk(tree, "DLS /lins/ins /INFO/INAM").data),
        "Breaks" + std::string(58, '\0'));
    EXPECT_EQ(fieldText(test::findChunk(tree, "DLS /lins/ins /INFO/ISFT").data), "Voveduv Iver");
    EXPECT_EQ(fieldText(test::findChunk(tree, "DLS /3gri/3gnl/3gnm").data),
        "Default Sample Group" + std::string(44, '\0'));
    EXPECT_EQ(test::findChunk(tree, "DLS /lins/ins /lart/3ewg").data,
        (Bytes { 0xFA, 0xFF, 0, 0, 0xFF, 0xFF, 0, 0, '8', '#', 'L', 'I' }));

    // Paths are compared whole, so this finds the collection's identifier and not the
    // instrument's, which lies deeper.
    const auto ids = chunksNamed(tree, "DLS /dlid");
    // A reference into `tree`, used again at the end of the test against the second file, so
    // `tree` has to live that long.
    const Bytes& collection = ids.at(0)->data;
    const Bytes& instrument = test::findChunk(tree, "DLS /lins/ins /dlid").data;
    ASSERT_EQ(collection.size(), 16u);
    EXPECT_NE(collection, instrument);
    for (const Bytes* id : { &collection, &instrument }) {
        // The third GUID field is stored low byte first, so its version digit is the high half of
        // byte 7: 0x4A gives 4. The top two bits of byte 8 must be binary 10, as in 0x9F, which
        // gives 2.
        EXPECT_EQ((*id)[7] >> 4, 4); // random GUID
        EXPECT_EQ((*id)[8] >> 6, 2);
    }

    const auto regions = chunksNamed(tree, "DLS /lins/ins /lrgn/rgn /rgnh");
    const auto dims = chunksNamed(tree, "DLS /lins/ins /lrgn/rgn /3lnk");
    const auto params = chunksNamed(tree, "DLS /lins/ins /lrgn/rgn /3prg/3ewl/3ewa");
    const auto dimSamples = chunksNamed(tree, "DLS /lins/ins /lrgn/rgn /3prg/3ewl/wsmp");
    const auto links = chunksNamed(tree, "DLS /lins/ins /lrgn/rgn /wlnk");
    const std::uint16_t whiteKeys[3] = { 48, 50, 52 };
    for (std::uint32_t k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(le16(regions[k]->data, 0), whiteKeys[k]);
        EXPECT_EQ(le16(regions[k]->data, 2), whiteKeys[k]);
        EXPECT_EQ(le32(links[k]->data, 4), 0u); // channel
        EXPECT_EQ(le32(links[k]->data, 8), k);
        const Bytes& d = dims[k]->data;
        // 4 bytes for the number of dimension regions, 40 for the dimension definitions and 32
        // wave indices of 4 bytes: 4 + 40 + 128 = 172.
        ASSERT_EQ(d.size(), 172u);
        EXPECT_EQ(le32(d, 0), 1u);
        // A mono region is not split, so the definitions are all zero.
        EXPECT_EQ(Bytes(d.begin() + 4, d.begin() + 44), Bytes(40, 0));
        EXPECT_EQ(le32(d, 44), k);
        // Slot 0 names the wave, slots 1 to 30 are unused and hold all ones. The last slot, 31,
        // repeats the wave index in the mono case; in the stereo file it is all ones.
        for (int i = 1; i <= 30; ++i)
            EXPECT_EQ(le32(d, 44 + 4 * i), 0xFFFFFFFFu);
        EXPECT_EQ(le32(d, 44 + 4 * 31), k);
        // 16 bytes more than the bare 20-byte header, the size of one loop record. The unity note
        // is the region's only key.
        ASSERT_EQ(dimSamples[k]->data.size(), 36u);
        EXPECT_EQ(le16(dimSamples[k]->data, 4), whiteKeys[k]);
        const Bytes& p = params[k]->data;
        ASSERT_EQ(p.size(), 140u);
        // The parameter block starts with its own size.
        EXPECT_EQ(le32(p, 0), 140u);
        EXPECT_EQ(le32(p, 4), 0x0F92504Fu);
        EXPECT_EQ(le32(p, 56), 0xDC2B5F61u);
        EXPECT_EQ(le32(p, 100), 10u);
        EXPECT_EQ(le32(p, 136), 0x00033C80u);
    }
    EXPECT_EQ(test::findChunk(tree, "DLS /lins/ins /lrgn/rgn /3ddp").data, Bytes(10, 0xFF));
    // List type 4, plus one "3ewl" of 204: 12 of list header, 8 + 36 of "wsmp" and 8 + 140 of
    // "3ewa". Together 208.
    EXPECT_EQ(test::findChunk(tree, "DLS /lins/ins /lrgn/rgn /3prg").data.size(), 208u);
    // Just the list type; in mono the list is there but empty.
    EXPECT_EQ(test::findChunk(tree, "DLS /lins/ins /lrgn/rgn /3dnl").data.size(), 4u);
    expectCueOffsets(tree, 3);

    const auto formats = chunksNamed(tree, "DLS /wvpl/wave/fmt ");
    const auto names = chunksNamed(tree, "DLS /wvpl/wave/INFO/INAM");
    const auto smpl = chunksNamed(tree, "DLS /wvpl/wave/smpl");
    const auto data = chunksNamed(tree, "DLS /wvpl/wave/data");
    for (std::size_t k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(formats[k]->data,
            (Bytes { 1, 0, 1, 0, 0x44, 0xAC, 0, 0, 0x88, 0x58, 1, 0, 2, 0, 16, 0 }));
        // 3 characters and 61 zeros, a field of 64 bytes.
        EXPECT_EQ(fieldText(names[k]->data), "QZ" + std::to_string(k + 1) + std::string(61, '\0'));
        ASSERT_EQ(smpl[k]->data.size(), 60u);
        // 1e9 / 44100 is 22675.74, so the period is rounded to the nearest value and not cut off
        // to 22675.
        EXPECT_EQ(le32(smpl[k]->data, 8), 22676u); // rint(1e9 / 44100) ns
        EXPECT_EQ(le32(smpl[k]->data, 12), 60u);
        EXPECT_EQ(smpl[k]->data.size(), 60u);
    }
    EXPECT_EQ(data[1]->data, test::slice(r.bench.doc, 2000, 2000));
    EXPECT_EQ(test::findChunk(tree, "DLS /wvpl/wave/3gix").data, Bytes(4, 0));

    // A second file has identifiers of its own.
    r.save(Variant::GigaSampler, "again.gig");
    const auto again = test::riffTree(test::readBytes(r.dir.file("again.gig")));
    EXPECT_NE(test::findChunk(again, "DLS /dlid").data, collection);
}

// In linked stereo a GigaSampler wave holds both channels and its region two dimension
// regions split on the sample channel.
TEST(DlsBank, GigaSamplerLinkedStereoWavesHaveTwoChannels)
{
    DlsRun r;
    // 2000 stereo frames of 4 bytes are 8000 bytes, cut once in the middle.
    test::makeDocument(r.bench.doc, 2, 2000, { 4000 });
    r.bench.keys.setSmoothEndPoints(false);
    r.save(Variant::GigaSampler, "stereo.gig");
    ASSERT_FALSE(r.failed);
    const auto tree = test::riffTree(test::readBytes(r.dir.file("stereo.gig")));
    EXPECT_EQ(test::chunkPaths(tree), expectedLayout(Variant::GigaSampler, 2, true));
    const auto formats = chunksNamed(tree, "DLS /wvpl/wave/fmt ");
    const auto data = chunksNamed(tree, "DLS /wvpl/wave/data");
    ASSERT_EQ(formats.size(), 2u);
    // 2 channels make a frame of 4 bytes and 0x2B110 = 176400 bytes per second, twice the mono
    // rate.
    EXPECT_EQ(
        formats[0]->data, (Bytes { 1, 0, 2, 0, 0x44, 0xAC, 0, 0, 0x10, 0xB1, 2, 0, 4, 0, 16, 0 }));
    EXPECT_EQ(data[0]->data, test::slice(r.bench.doc, 0, 4000));
    // The last segment ends one whole frame before the end: 8000 - 4000 - 4 = 3996. Ending 2 bytes
    // before, as in mono, would split a frame.
    EXPECT_EQ(data[1]->data, test::slice(r.bench.doc, 4000, 3996)); // whole frames
    const auto dims = chunksNamed(tree, "DLS /lins/ins /lrgn/rgn /3lnk");
    for (std::uint32_t k = 0; k < 2; ++k) {
        const Bytes& d = dims[k]->data;
        EXPECT_EQ(le32(d, 0), 2u);
        EXPECT_EQ(Bytes(d.begin() + 4, d.begin() + 12), (Bytes { 0x80, 1, 0, 1, 0, 0, 0, 0 }));
        // Both dimension regions name the same wave k, because that wave holds both channels; the
        // slots from 2 on are unused.
        EXPECT_EQ(le32(d, 44), k);
        EXPECT_EQ(le32(d, 48), k);
        EXPECT_EQ(le32(d, 52), 0xFFFFFFFFu);
        EXPECT_EQ(le32(d, 168), 0xFFFFFFFFu);
    }
    // Two "3ewl" lists of 204 and the list type: 4 + 408 = 412.
    EXPECT_EQ(test::findChunk(tree, "DLS /lins/ins /lrgn/rgn /3prg").data.size(), 412u);
    // List type 4 and "nam0", which takes 12 bytes with its header.
    EXPECT_EQ(test::findChunk(tree, "DLS /lins/ins /lrgn/rgn /3dnl").data.size(), 16u);
}

// DLS takes a stereo document only as separate channels: linked with both channels it is
// refused before anything starts; in split mode each channel gets its own mono file.
TEST(DlsBank, DlsStereoOnlyChannelByChannel)
{
    // The refusal depends on three things together: the DLS variant, linked mode and a range of
    // both channels. Each later row changes one of them and must be accepted.
    const struct {
        ChannelMode mode;
        int first, last;
        Variant variant;
        bool refused;
    } cases[] = {
        { ChannelMode::Linked, 1, 2, Variant::Dls, true },
        { ChannelMode::Linked, 2, 2, Variant::Dls, false },
        { ChannelMode::Split, 1, 2, Variant::Dls, false },
        { ChannelMode::Linked, 1, 2, Variant::GigaSampler, false },
    };
    for (const auto& c : cases) {
        SampleDocument doc;
        test::makeDocument(doc, 2, 100);
        doc.channelMode = c.mode;
        doc.firstChannel = c.first;
        doc.lastChannel = c.last;
        const char* refusal = DlsBank(c.variant).refusal(doc);
        EXPECT_EQ(refusal != nullptr, c.refused);
        if (refusal) {
            EXPECT_STREQ(refusal, DlsBank::kStereoRefusal);
        }
    }
    SampleDocument mono;
    test::makeDocument(mono, 1, 100);
    EXPECT_EQ(DlsBank(Variant::Dls).refusal(mono), nullptr);

    DlsRun r;
    // Offsets count bytes in 4-byte frames: 800 and 2400 fall on left samples, 1602 on a right
    // one. The owners 2, 1, 2 agree, so the left channel is cut twice and the right once, giving 3
    // and 2 waves.
    test::makeDocument(r.bench.doc, 2, 1000, { 800, 1602, 2400 }, { 2, 1, 2 });
    r.bench.doc.channelMode = ChannelMode::Split;
    r.bench.keys.setSmoothEndPoints(false);
    r.save(Variant::Dls, "kit.dls");
    ASSERT_FALSE(r.failed);
    // The channel letter goes between name and extension, left file first; the reads below rely on
    // that order.
    ASSERT_EQ(
        r.written, (std::vector<std::string> { r.dir.file("kitL.dls"), r.dir.file("kitR.dls") }));
    const auto left = test::riffTree(test::readBytes(r.written[0]));
    const auto right = test::riffTree(test::readBytes(r.written[1]));
    const auto leftData = chunksNamed(left, "DLS /wvpl/wave/data");
    const auto rightData = chunksNamed(right, "DLS /wvpl/wave/data");
    ASSERT_EQ(leftData.size(), 3u);
    ASSERT_EQ(rightData.size(), 2u);
    EXPECT_EQ(leftData[0]->data, test::slice(r.bench.doc, 0, 400, 2));
    EXPECT_EQ(leftData[1]->data, test::slice(r.bench.doc, 800, 800, 2));
    // The right channel starts at byte 2 and takes every second sample: 800 bytes of output cover
    // 1600 bytes of the document, up to the cut at 1602.
    EXPECT_EQ(rightData[0]->data, test::slice(r.bench.doc, 2, 800, 2));
    // From 1602 the right channel has 1200 bytes left; the last segment stops one sample short,
    // hence 1198.
    EXPECT_EQ(rightData[1]->data, test::slice(r.bench.doc, 1602, 1198, 2));
    EXPECT_EQ(le16(chunksNamed(right, "DLS /wvpl/wave/fmt ")[0]->data, 2), 1); // mono
}

// Without the library, or with a library lacking the entry, the file is complete anyway and
// one error box says what is wrong; a DLS file notifies nobody.
TEST(DlsBank, NotificationProblemsAreReportedOnce)
{
    const struct {
        GigaNotifier::Result result;
        const char* message;
    } cases[] = {
        { GigaNotifier::Result::Notified, nullptr },
        { GigaNotifier::Result::NotOnThisSystem, nullptr },
        { GigaNotifier::Result::LibraryMissing, "Dll not found - please reinstall Slicewright!" },
        { GigaNotifier::Result::EntryMissing, "Error - please reinstall Slicewright!" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message ? c.message : "notified");
        // A new run for each case keeps boxes and recorded paths from adding up, so the counts of
        // 1 hold.
        DlsRun r;
        r.notifier = FakeNotifier(c.result);
        test::makeDocument(r.bench.doc, 1, 3000, { 2000 });
        r.save(Variant::GigaSampler, "kit.gig");
        EXPECT_FALSE(r.failed);
        // The notifier is called once whatever it returns, and the file already has content by
        // then.
        ASSERT_EQ(r.notifier.paths.size(), 1u);
        EXPECT_GT(r.notifier.sizes[0], 0u);
        test::riffTree(test::readBytes(r.dir.file("kit.gig")));
        if (!c.message) {
            EXPECT_TRUE(r.prompt.empty());
            continue;
        }
        ASSERT_EQ(r.prompt.entries().size(), 1u);
        EXPECT_EQ(r.prompt.last().icon, UserPrompt::Icon::Error);
        EXPECT_EQ(r.prompt.last().text, c.message);
    }
}

// A file that cannot be written ends the worker with the writer's error box; the document
// is as before.
TEST(DlsBank, WriteErrorShowsTheMessage)
{
    DlsRun r;
    test::makeDocument(r.bench.doc, 1, 3000, { 2000 });
    const BoundaryList before = r.bench.doc.boundaries;
    // The folder "missing" is not created in the scratch folder, so the file cannot be opened for
    // writing.
    r.save(Variant::Dls, "missing/kit.dls");
    EXPECT_TRUE(r.failed);
    ASSERT_EQ(r.prompt.entries().size(), 1u);
    EXPECT_EQ(r.prompt.last().text, DlsBank::kErrorMessage);
    // A file that failed must not be listed as written.
    EXPECT_TRUE(r.written.empty());
    EXPECT_TRUE(r.notifier.paths.empty());
    EXPECT_EQ(r.bench.doc.boundaries.count(), before.count());
}

} // namespace sw
