/*
 * Runs the save workers on small documents built in memory or loaded from a built WAV file, then
 * reads the written files back and checks their chunks byte by byte. Each pass makes its own
 * scratch folder and export bench, sets up the document and keys, calls beginSave and then runs
 * the worker on the same path. WAV results are checked through little-endian fields and AIFF
 * results through big-endian ones. Positions in the document are byte offsets, while markers in
 * the files are frames, so the expected values convert between the two.
 */
#include "RiffTree.h"
#include "document/SliceMarkers.h"
#include "export/SaveAsWorker.h"
#include "export/SaveNames.h"
#include "export/SaveRegionWorker.h"
#include "export/SaveSampleWorker.h"
#include "export/SaveSegmentsWorker.h"
#include "export/SaveSlicedWorker.h"
#include "support/ExportFixture.h"
#include "support/MarkerBuilder.h"
#include "support/ScratchDir.h"

#include <gtest/gtest.h>

#include <cstring>

namespace sw {

using test::Bytes;

namespace {
    namespace mk = test::markers;

    // The chunks that follow the sample data of a written file, by id, as the file holds them.
    std::vector<FileMetadata::Chunk> chunksAfterData(const std::string& path)
    {
        return readFileMetadata(path, 0).chunks;
    }

    // Gives the data of the first chunk with this id, so where a file holds two LIST chunks only
    // the earlier one is seen. The id must be four characters, padded with a space as in "cue ".
    // No match gives empty data, which the tests also use to prove a chunk absent.
    Bytes chunkData(const std::string& path, const char* id)
    {
        for (const auto& c : chunksAfterData(path)) {
            if (std::memcmp(c.id.data(), id, 4) == 0)
                return c.data;
        }
        return {};
    }

    // Walks the sub-chunks of an adtl list. The list's data opens with its four-byte type, so the
    // first sub-chunk is at 4. Each has an id, a size, a four-byte marker id and then text ended
    // by a zero byte.
    std::vector<std::string> labels(const Bytes& adtl)
    {
        std::vector<std::string> out;
        for (std::size_t at = 4; at + 12 <= adtl.size();) {
            const std::uint32_t size = test::le32(adtl, at + 4);
            EXPECT_EQ(test::text(adtl, at, 4), "labl");
            out.push_back(std::string(reinterpret_cast<const char*>(adtl.data() + at + 12)));
            // The size leaves out the eight header bytes and the pad byte that follows odd sizes.
            // "Slice 1" takes 4 + 7 + 1 = 12 bytes, so the step is 20; a size of 13 would step 22.
            at += 8 + size + (size & 1);
        }
        return out;
    }

    // The numbering starts at 1, so n = 2 gives "Slice 1" and "Slice 2".
    std::vector<std::string> sliceNames(std::size_t n)
    {
        std::vector<std::string> out;
        for (std::size_t i = 1; i <= n; ++i)
            out.push_back("Slice " + std::to_string(i));
        return out;
    }

    // AIFF stores numbers high byte first: bytes 1 and 2 give 258. Reading past the end throws and
    // fails the test instead of returning stray memory.
    std::uint16_t be16(const Bytes& b, std::size_t at)
    {
        return static_cast<std::uint16_t>(b.at(at) << 8 | b.at(at + 1));
    }
} // namespace

// The sliced file holds what Save Region writes, then one marker per segment of the region at
// its start, the base note as root key and a loop over the whole file.
TEST(SlicedSample, HoldsTheRegionWithOneMarkerPerSlice)
{
    struct Case {
        const char* name;
        std::uint16_t channels;
        // Byte offsets into the whole sample, at 2 bytes a frame in mono and 4 in stereo. With the
        // left locator at 1000, the mono point 6000 becomes frame (6000 - 1000) / 2 = 2500 of the
        // written file.
        std::vector<std::uint32_t> points;
        // One mark for each point, in the same order; empty for the cases that are not split.
        std::vector<std::uint8_t> marks;
        bool split;
        int firstChannel;
        std::uint32_t left, right; // bytes
        bool whole;
        // The first start is 0 in every case, as the region's beginning opens a slice even without
        // a point there.
        std::vector<std::uint32_t> starts; // frames in the written file
    } cases[] = {
        { "mono", 1, { 2000, 6000, 9000 }, {}, false, 1, 1000, 12000, false,
            { 0, 500, 2500, 4000 } },
        // Points on the region's edges make no marker of their own.
        { "mono, points on the edges", 1, { 1000, 6000, 12000 }, {}, false, 1, 1000, 12000, false,
            { 0, 2500 } },
        { "linked stereo", 2, { 4000, 8000, 30000 }, {}, false, 1, 2000, 40000, false,
            { 0, 500, 1500, 7000 } },
        { "linked stereo, whole sample", 2, { 4000, 8000, 30000 }, {}, false, 1, 2000, 40000, true,
            { 0, 1000, 2000, 7500 } },
        // Split: the first selected channel's points, the left's (mark 2) or the right's (mark
        // 1, two bytes on).
        { "split, left", 2, { 4000, 8002, 12000 }, { 2, 1, 2 }, true, 1, 0, 40000, false,
            { 0, 1000, 3000 } },
        { "split, right", 2, { 4000, 8002, 12000 }, { 2, 1, 2 }, true, 2, 0, 40000, false,
            { 0, 2000 } },
    };
    for (const Case& c : cases) {
        for (const char* ext : { ".wav", ".aif" }) {
            SCOPED_TRACE(std::string(c.name) + ext);
            test::ScratchDir dir;
            test::ExportBench b;
            test::makeDocument(b.doc, c.channels, 20000, c.points, c.marks);
            if (c.split)
                b.doc.channelMode = ChannelMode::Split;
            // Both ends of the channel selection get the same value, so a split case selects a
            // single channel and takes its slices from that channel's points alone.
            b.doc.firstChannel = b.doc.lastChannel = c.firstChannel;
            b.doc.leftLocator = c.left;
            b.doc.rightLocator = c.right;
            b.doc.tempo = 0;
            b.keys.setBaseNote(57);
            const std::string sliced = dir.file(std::string("sliced") + ext);
            const std::string region = dir.file(std::string("region") + ext);
            b.writer.beginSave(SaveCommand::SaveRegion, sliced);
            b.run<SaveSlicedWorker>(sliced, c.whole);
            ASSERT_FALSE(b.writer.saveError()) << b.writer.lastError();
            // Saving the whole sample must not leave the document's own locators widened, so they
            // are checked before the test changes them itself.
            EXPECT_EQ(b.doc.leftLocator, c.left);
            EXPECT_EQ(b.doc.rightLocator, c.right);
            // Save Region writes what lies between the locators. To get comparable data for a
            // whole-sample case, they are opened to the full length first.
            if (c.whole) {
                b.doc.leftLocator = 0;
                b.doc.rightLocator = b.doc.dataLength();
            }
            b.writer.beginSave(SaveCommand::SaveRegion, region);
            b.run<SaveRegionWorker>(region);
            EXPECT_EQ(test::readBack(sliced).data, test::readBack(region).data);

            // Counted from the plain region file, so that the loop end expected below does not
            // depend on the sliced file. The first mono case gives (12000 - 1000) / 2 = 5500
            // frames. The divisor counts both channels in the split cases too.
            const std::uint32_t frames
                = static_cast<std::uint32_t>(test::readBack(region).data.size()) / (c.channels * 2);
            const FileMetadata meta = readFileMetadata(sliced, frames);
            // Opened again, it tells of one marker per slice, the loop's own markers aside.
            EXPECT_EQ(sliceMarkerCount(meta), c.starts.size());
            if (std::string(ext) == ".wav") {
                // The markers after the data, where readers of the format and the data alone
                // pass over them.
                std::vector<std::string> paths { "WAVE", "WAVE/fmt ", "WAVE/data", "WAVE/cue ",
                    "WAVE/adtl" };
                // The comparison is exact and in order, so there must be one label for each slice,
                // all inside the list and ahead of the smpl chunk.
                paths.insert(paths.end(), c.starts.size(), "WAVE/adtl/labl");
                paths.push_back("WAVE/smpl");
                EXPECT_EQ(test::chunkPaths(test::riffTree(test::readBytes(sliced))), paths);
                EXPECT_EQ(meta.markers, c.starts);
                EXPECT_EQ(labels(chunkData(sliced, "LIST")), sliceNames(c.starts.size()));
                const Bytes smpl = chunkData(sliced, "smpl");
                // 36 bytes of fixed fields and one loop record of 24. The offsets written as 36 +
                // n below lie in that record.
                ASSERT_EQ(smpl.size(), 60u);
                EXPECT_EQ(test::le32(smpl, 8), 22676u); // nanoseconds a sample at 44100 Hz
                EXPECT_EQ(test::le32(smpl, 12), 57u);
                EXPECT_EQ(test::le32(smpl, 28), 1u);
                EXPECT_EQ(test::le32(smpl, 36 + 8), 0u); // the loop from the first frame
                // The loop end in a smpl chunk is itself played, hence 5499 for a file of 5500
                // frames.
                EXPECT_EQ(test::le32(smpl, 36 + 12), frames - 1); // to the last one
                EXPECT_TRUE(chunkData(sliced, "acid").empty()) << "no tempo, no acid chunk";
            } else {
                // The loop's own two markers, then the slices'.
                std::vector<std::uint32_t> withLoop { 0, frames };
                // AIFF markers stand between frames, so the loop's end marker is at the frame
                // count and not one less. Frame 0 appears twice, once for the loop and once for
                // the first slice.
                withLoop.insert(withLoop.end(), c.starts.begin(), c.starts.end());
                EXPECT_EQ(meta.markers, withLoop);
                const Bytes inst = chunkData(sliced, "INST");
                ASSERT_EQ(inst.size(), 20u);
                EXPECT_EQ(inst[0], 57);
                EXPECT_EQ(be16(inst, 8), 1u); // the sustain loop runs forward
                // The loop's begin and end are marker ids, not positions: 1 and 2 are the loop's
                // markers that come before those of the slices.
                EXPECT_EQ(be16(inst, 10), 1u);
                EXPECT_EQ(be16(inst, 12), 2u);
            }
        }
    }
}

// With a tempo, the WAV file's acid chunk gives the loop's beats and tempo.
TEST(SlicedSample, WavCarriesTheTempo)
{
    // One second at 360 BPM is 6 beats. The whole sample lasts two seconds, so its beats double to
    // 12 while the tempo stays the same.
    const struct {
        bool whole;
        std::uint32_t beats;
    } cases[] = { { false, 6 }, { true, 12 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.whole);
        test::ScratchDir dir;
        test::ExportBench b;
        test::makeDocument(b.doc, 2, 88200, { 88200 * 2 });
        b.doc.rightLocator = 88200 * 2; // the first half: one second
        b.doc.bars = 1;
        b.doc.beats = 2;
        b.doc.tempo = 360.0;
        const std::string path = dir.file("loop.wav");
        b.writer.beginSave(SaveCommand::SaveRegion, path);
        b.run<SaveSlicedWorker>(path, c.whole);
        const Bytes acid = chunkData(path, "acid");
        ASSERT_EQ(acid.size(), 24u);
        EXPECT_EQ(test::le32(acid, 0) & 1u, 0u) << "not a one-shot";
        EXPECT_EQ(test::le32(acid, 12), c.beats);
        float tempo;
        const std::uint32_t bits = test::le32(acid, 20);
        // The field holds the bits of a float, so they are copied as they are; converting the
        // integer would give its numeric value instead.
        std::memcpy(&tempo, &bits, 4);
        EXPECT_FLOAT_EQ(tempo, 360.0f);
    }
}

// Segment files carry their keys only when asked; otherwise their bytes are as before.
TEST(SegmentKeys, EachSegmentFileCarriesItsKeyWhenAsked)
{
    for (const char* ext : { ".wav", ".aif" }) {
        for (const bool withKeys : { false, true }) {
            SCOPED_TRACE(std::string(ext) + (withKeys ? " with keys" : ""));
            test::ScratchDir dir;
            test::ExportBench b;
            test::makeDocument(b.doc, 1, 20000, { 10000, 20000 });
            b.keys.setBaseNote(40);
            // An interval setting of 2 puts neighbouring segments three keys apart: 40, 43 and 46
            // for the three files.
            b.keys.setInterval(2);
            b.keys.setWriteSegmentKeys(withKeys);
            const std::string chosen = dir.file(std::string("seg") + ext);
            b.writer.beginSave(SaveCommand::SaveSegmentsInLoop, chosen);
            b.run<SaveSegmentsWorker>(chosen);
            // Two points cut the sample into three segments. The test stops here on another count,
            // since the loop below indexes the list.
            ASSERT_EQ(b.writer.writtenFiles().size(), 3u);
            for (std::uint32_t k = 0; k < 3; ++k) {
                const std::string& file = b.writer.writtenFiles()[k];
                const Bytes bytes = test::readBytes(file);
                // The size of everything before the samples in a plain file: 12 + 24 + 8 for WAV,
                // 12 + 26 + 16 for AIFF. A file of just this plus its data has no room for a key
                // chunk.
                const std::size_t header = std::string(ext) == ".wav" ? 44 : 54;
                const std::size_t data = test::readBack(file).data.size();
                if (!withKeys) {
                    EXPECT_EQ(bytes.size(), header + data);
                    continue;
                }
                if (std::string(ext) == ".wav") {
                    const Bytes smpl = chunkData(file, "smpl");
                    ASSERT_EQ(smpl.size(), 36u) << "the key without a loop";
                    EXPECT_EQ(test::le32(smpl, 12), 40u + 3 * k);
                } else {
                    const Bytes inst = chunkData(file, "INST");
                    ASSERT_EQ(inst.size(), 20u);
                    EXPECT_EQ(inst[0], 40 + 3 * k);
                    EXPECT_EQ(be16(inst, 8), 0u) << "no loop";
                }
            }
        }
    }
}

// Save of the whole sample keeps the opened file's metadata; markers the user changed after
// taking them as points are rewritten from the points.
TEST(KeptMetadata, SaveKeepsOrRewritesTheOpenedFilesChunks)
{
    const Bytes info = { 'I', 'N', 'F', 'O', 'I', 'N', 'A', 'M', 4, 0, 0, 0, 'L', 'o', 'o', 'p' };
    // Filler bytes are enough, because the test asks only that the chunk comes back unchanged. The
    // same goes for the smpl chunk below.
    const Bytes bext(602, 7);
    // The markers are out of order on purpose of the check: a kept chunk must still have 3000
    // first, while a rewritten one lists its frames ascending.
    const Bytes cue = mk::cue({ 3000, 1000 });
    const Bytes smpl(60, 3);
    const Bytes acid = mk::acid(8, 100.0f);
    // MoveAPoint inserts a new point and leaves the others where they are. It builds on the same
    // step as UseMarkers.
    enum class Change { None, UseMarkers, MoveAPoint, Shorten, Off, ToAiff };
    struct Case {
        const char* name;
        Change change;
        // In file order. A rewritten cue chunk loses its old place and goes to the end with a list
        // of its own, whereas the untouched chunks keep their sequence.
        std::vector<std::string> ids;
        std::vector<std::uint32_t> cueFrames; // of the written cue chunk, when rewritten
    } cases[] = {
        { "kept as they were", Change::None, { "LIST", "bext", "cue ", "smpl", "acid" }, {} },
        { "markers taken as points and left", Change::UseMarkers,
            { "LIST", "bext", "cue ", "smpl", "acid" }, {} },
        { "a point added to the markers", Change::MoveAPoint,
            { "LIST", "bext", "smpl", "acid", "cue ", "LIST" }, { 0, 1000, 2000, 3000 } },
        { "the sample shortened", Change::Shorten, { "LIST", "bext" }, {} },
        { "the setting off", Change::Off, {}, {} },
        { "saved as AIFF", Change::ToAiff, {}, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::ScratchDir dir;
        test::WavSpec spec;
        spec.channels = 1;
        spec.samples = test::testSignal(8000, 1);
        // A list of another type is the file's own, not metadata.
        const Bytes other = { 'a', 'b', 'c', 'd', 'x', 'y', 'z', 'w', 0, 0, 0, 0 };
        spec.chunksBeforeData = { { "LIST", info }, { "bext", bext }, { "LIST", other } };
        spec.chunksAfterData = { { "cue ", cue }, { "smpl", smpl }, { "acid", acid } };
        const std::string opened = dir.file("take.wav");
        test::writeBytes(opened, test::buildWav(spec));
        test::ExportBench b;
        loadDocument(b.doc, opened, false, true);
        b.doc.findPending = false;
        b.doc.notify(DocumentChange::Points);
        if (c.change == Change::UseMarkers || c.change == Change::MoveAPoint)
            useSliceMarkers(b.doc);
        if (c.change == Change::MoveAPoint) {
            // Byte 4000 is frame 2000 in this mono file, between the markers at 1000 and 3000. The
            // rewritten cue chunk gains it, along with frame 0 for the first slice.
            b.doc.points.insertAt(2, SlicePoint { 4000, 0, 1, 1, 1, 0 });
            b.doc.notify(DocumentChange::Points);
        }
        if (c.change == Change::Shorten) {
            // Cuts 8000 frames to 6000. Both markers would still fit, yet the cue, smpl and acid
            // chunks are expected to go, and only the two that do not describe the audio's
            // positions or length stay.
            b.doc.buffer.resize(12000);
            b.doc.points.fitToLength(12000);
            b.doc.notify(DocumentChange::Points);
        }
        // Stays on for the AIFF case, which shows that the format alone is enough to leave the WAV
        // chunks out.
        b.writer.setKeepMetadata(c.change != Change::Off);
        const std::string saved = dir.file(c.change == Change::ToAiff ? "out.aif" : "out.wav");
        b.writer.beginSave(SaveCommand::SaveAs, saved);
        b.run<SaveAsWorker>(saved);
        ASSERT_FALSE(b.writer.saveError()) << b.writer.lastError();

        const auto kept = chunksAfterData(saved);
        std::vector<std::string> ids;
        for (const auto& k : kept)
            ids.emplace_back(k.id.begin(), k.id.end());
        EXPECT_EQ(ids, c.ids);
        EXPECT_EQ(test::readBack(saved).data.size(), b.doc.dataLength());
        // With no chunks expected, the exact file size is checked as well: 44 + 16000 bytes for
        // the WAV case.
        if (c.ids.empty()) {
            EXPECT_EQ(test::readBytes(saved).size(),
                (c.change == Change::ToAiff ? 54u : 44u) + b.doc.dataLength());
            continue;
        }
        EXPECT_EQ(chunkData(saved, "bext"), bext);
        if (c.cueFrames.empty()) {
            // An empty frame list means the cue chunk was not rewritten. In the shortened case it
            // was dropped, so there is nothing to compare.
            if (c.change != Change::Shorten) {
                EXPECT_EQ(chunkData(saved, "cue "), cue);
            }
        } else {
            EXPECT_EQ(readFileMetadata(saved, 0).markers, c.cueFrames);
            // Rewriting the markers must leave the opened file's smpl chunk alone, filler bytes
            // included.
            EXPECT_EQ(chunkData(saved, "smpl"), smpl);
        }
    }
}

} // namespace sw
