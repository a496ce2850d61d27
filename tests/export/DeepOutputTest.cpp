// Samples written at a converted source's own 24-bit or float resolution: the same frames and
// the same end smoothing as the 16-bit copy gives, the source's values in place of the copy's,
// and a refusal whenever the copy may no longer match its source.
#include "RiffTree.h"
#include "document/ConvertedLoad.h"
#include "document/SourceAudio.h"
#include "export/BankSaveWorker.h"
#include "export/SaveSegmentsWorker.h"
#include "export/SoundFontBank.h"
#include "export/SoundFontWriter.h"
#include "support/ExportFixture.h"
#include "support/ScratchDir.h"
#include "util/ByteOrder.h"
#include "util/OutputPlan.h"
#include "util/RecordingPrompt.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <utime.h>

namespace sw {

namespace {
    // A 24-bit WAV of the given sample values.
    void writeWav24(
        const std::string& path, std::uint16_t channels, const std::vector<std::int32_t>& values)
    {
        test::WavSpec spec;
        spec.channels = channels;
        spec.bits = 24;
        for (const std::int32_t v : values) {
            const auto u = static_cast<std::uint32_t>(v);
            spec.rawData.insert(spec.rawData.end(),
                { std::uint8_t(u), std::uint8_t(u >> 8), std::uint8_t(u >> 16) });
        }
        test::writeBytes(path, test::buildWav(spec));
    }

    struct Samples {
        int bits = 0;
        bool extensible = false;
        std::vector<std::int32_t> values;
    };

    // The samples of a 16 or 24-bit WAV or AIFF file this program wrote, read by offset from
    // its chunks.
    Samples samplesOf(const std::string& path)
    {
        const test::Bytes b = test::readBytes(path);
        Samples s;
        const bool aiff = std::memcmp(b.data(), "FORM", 4) == 0;
        std::size_t at = 12;
        const std::uint8_t* data = nullptr;
        std::size_t dataBytes = 0;
        while (at + 8 <= b.size()) {
            const std::uint8_t* c = b.data() + at;
            const std::uint32_t size = aiff ? readBE32(c + 4) : readLE32(c + 4);
            if (!aiff && std::memcmp(c, "fmt ", 4) == 0) {
                s.extensible = readLE16(c + 8) == 0xFFFE;
                s.bits = readLE16(c + 22);
            } else if (aiff && std::memcmp(c, "COMM", 4) == 0) {
                s.bits = readBE16(c + 14);
            } else if (std::memcmp(c, aiff ? "SSND" : "data", 4) == 0) {
                data = c + (aiff ? 16 : 8);
                dataBytes = size - (aiff ? 8 : 0);
            }
            at += 8 + size + (size & 1);
        }
        EXPECT_NE(data, nullptr) << path;
        const unsigned width = s.bits / 8u;
        for (std::size_t i = 0; data && i + width <= dataBytes; i += width) {
            std::uint32_t u = 0;
            for (unsigned k = 0; k < width; ++k)
                u |= std::uint32_t(data[i + (aiff ? k : width - 1 - k)]) << (8 * (width - 1 - k));
            const int shift = 32 - 8 * static_cast<int>(width);
            s.values.push_back(static_cast<std::int32_t>(u << shift) >> shift);
        }
        return s;
    }

    std::vector<std::string> sortedFiles(const std::string& folder)
    {
        std::vector<std::string> files;
        for (const auto& e : std::filesystem::directory_iterator(folder))
            files.push_back(e.path().string());
        std::sort(files.begin(), files.end());
        return files;
    }

    class DeepOutput : public ::testing::Test {
    public:
        test::ScratchDir dir;
        test::ExportBench bench;
        std::string source;

        // Loads a 24-bit file of the values as its converted copy, with points at the frames.
        void load(std::uint16_t channels, const std::vector<std::int32_t>& values,
            const std::vector<std::uint32_t>& pointFrames)
        {
            source = dir.file("source.wav");
            writeWav24(source, channels, values);
            SampleDocument& doc = bench.doc;
            loadConvertedDocument(doc, source, true);
            doc.notify(DocumentChange::All);
            for (const std::uint32_t f : pointFrames)
                doc.points.append(SlicePoint { f * 2u * channels, 1000, 1, 0, 1, 0 });
            doc.points.setBoundaries(doc.dataLength());
            doc.setSliderPosition(65535);
        }

        // The segments of the loop at a depth, into their own folder.
        std::vector<std::string> saveSegments(SampleDepth depth, const std::string& ext)
        {
            const std::string folder = dir.file(std::string(sampleDepthText(depth)) + ext);
            std::filesystem::create_directory(folder);
            bench.writer.setDepth(depth);
            bench.writer.beginSave(SaveCommand::SaveSegmentsInLoop, folder + "/seg" + ext);
            bench.run<SaveSegmentsWorker>(folder + "/seg" + ext);
            EXPECT_FALSE(bench.writer.saveError()) << bench.writer.lastError();
            return sortedFiles(folder);
        }
    };

    // Values that fit 16 bits, loud enough for the smoothing to find its peaks.
    std::vector<std::int32_t> sixteenBitValues(std::uint16_t channels, std::uint32_t frames)
    {
        const auto signal = test::testSignal(frames, channels);
        return { signal.begin(), signal.end() };
    }
} // namespace

// With the copy's own values in the source, every sample of every smoothed tail must come out
// the same at 24 bits as at 16: the same places, the same gains, the same rounding.
TEST_F(DeepOutput, SmoothedTailsFollowTheCopysFormula)
{
    const struct {
        std::uint16_t channels;
        bool smooth;
        int level;
        const char* ext;
        ChannelMode mode;
    } cases[] = {
        { 1, false, 30, ".wav", ChannelMode::Linked },
        { 1, true, 30, ".wav", ChannelMode::Linked },
        { 2, true, 30, ".aif", ChannelMode::Linked },
        { 2, true, 60, ".wav", ChannelMode::Linked },
        { 2, true, 1, ".aif", ChannelMode::Linked },
        { 2, true, 45, ".wav", ChannelMode::Split },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.channels) + " channels, level " + std::to_string(c.level)
            + (c.smooth ? "" : " off") + c.ext + (c.mode == ChannelMode::Split ? " split" : ""));
        const std::vector<std::int32_t> values = sixteenBitValues(c.channels, 9001);
        load(c.channels, values, { 1201, 3333, 3334, 6007 });
        // The copy is made the source's own values, as a sixteen-bit source would give it.
        std::memcpy(bench.doc.buffer.data(), test::testSignal(9001, c.channels).data(),
            bench.doc.dataLength());
        bench.doc.channelMode = c.mode;
        bench.keys.setSmoothEndPoints(c.smooth);
        bench.keys.setSmoothingLevel(c.level);
        ASSERT_FALSE(bench.doc.audioEdited);

        const auto shallow = saveSegments(SampleDepth::Pcm16, c.ext);
        const auto deep = saveSegments(SampleDepth::Pcm24, c.ext);
        ASSERT_EQ(shallow.size(), deep.size());
        ASSERT_GE(deep.size(), 5u);
        for (std::size_t i = 0; i < deep.size(); ++i) {
            const Samples a = samplesOf(shallow[i]);
            const Samples b = samplesOf(deep[i]);
            EXPECT_EQ(a.bits, 16);
            EXPECT_EQ(b.bits, 24);
            EXPECT_EQ(b.extensible, std::string(c.ext) == ".wav") << deep[i];
            EXPECT_EQ(a.values, b.values) << deep[i];
        }
        std::filesystem::remove_all(dir.file("16-bit" + std::string(c.ext)));
        std::filesystem::remove_all(dir.file("24-bit" + std::string(c.ext)));
    }
}

// Unsmoothed, the segments are the source's 24-bit frames themselves, whatever the dithered
// copy holds, and they follow one another without a gap.
TEST_F(DeepOutput, UnsmoothedSegmentsAreTheSourceFrames)
{
    for (const std::uint16_t channels : { 1, 2 }) {
        SCOPED_TRACE(channels);
        std::vector<std::int32_t> values(std::size_t(7000) * channels);
        for (std::size_t i = 0; i < values.size(); ++i)
            values[i] = static_cast<std::int32_t>((i * 2654435761u) % 16777216u) - 8388608;
        load(channels, values, { 999, 2500, 4001 });
        bench.keys.setSmoothEndPoints(false);
        std::vector<std::int32_t> joined;
        for (const std::string& file : saveSegments(SampleDepth::Pcm24, ".wav")) {
            const Samples s = samplesOf(file);
            joined.insert(joined.end(), s.values.begin(), s.values.end());
        }
        ASSERT_LE(joined.size(), values.size());
        EXPECT_GE(joined.size(), values.size() - channels);
        EXPECT_TRUE(std::equal(joined.begin(), joined.end(), values.begin()));
        std::filesystem::remove_all(dir.file("24-bit.wav"));
    }
}

namespace {
    // The points of every sample of a SoundFont this program wrote, at 24 bits when it
    // carries an sm24 chunk: the smpl word above, the sm24 byte below.
    std::vector<std::vector<std::int32_t>> soundFontSamples(const std::string& path)
    {
        const test::Bytes b = test::readBytes(path);
        const auto tree = test::riffTree(b);
        const test::Bytes& smpl = test::findChunk(tree, "sfbk/sdta/smpl").data;
        const test::Bytes* sm24 = nullptr;
        for (const auto& c : tree) {
            if (c.path == "sfbk/sdta/sm24")
                sm24 = &c.data;
        }
        const test::Bytes& shdr = test::findChunk(tree, "sfbk/pdta/shdr").data;
        std::vector<std::vector<std::int32_t>> samples;
        for (std::size_t r = 0; r + 2 * 46 <= shdr.size(); r += 46) {
            const std::uint32_t start = test::le32(shdr, r + 20);
            const std::uint32_t end = test::le32(shdr, r + 24) - SoundFontWriter::kEndIntoZeros;
            std::vector<std::int32_t> points;
            for (std::uint32_t p = start; p < end; ++p) {
                const std::int32_t upper = static_cast<std::int16_t>(test::le16(smpl, 2 * p));
                points.push_back(sm24 ? upper * 256 + (*sm24)[p] : upper);
            }
            samples.push_back(points);
        }
        return samples;
    }
} // namespace

// A SoundFont at 24 bits holds the source's frames: each linked stereo segment's left and right
// samples put together from smpl and sm24 are the source's channels, unsmoothed. A bank at a
// depth it cannot hold, or of edited audio, is refused before anything is written.
TEST_F(DeepOutput, SoundFontAtTwentyFourBitsHoldsTheSourceFrames)
{
    std::vector<std::int32_t> values(std::size_t(6000) * 2);
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = static_cast<std::int32_t>((i * 2654435761u) % 16777216u) - 8388608;
    load(2, values, { 1000, 2999, 4500 });
    bench.keys.setSmoothEndPoints(false);
    bench.writer.setDepth(SampleDepth::Pcm24);
    const SoundFontBank format;
    RecordingPrompt prompt;
    const std::string bank = dir.file("bank.sf2");
    bench.run<BankSaveWorker>(format, prompt, bank);
    EXPECT_TRUE(prompt.empty());
    const auto samples = soundFontSamples(bank);
    ASSERT_EQ(samples.size(), 8u) << "four segments, left and right";
    for (int channel = 0; channel < 2; ++channel) {
        SCOPED_TRACE(channel);
        std::vector<std::int32_t> joined;
        for (std::size_t i = std::size_t(channel); i < samples.size(); i += 2)
            joined.insert(joined.end(), samples[i].begin(), samples[i].end());
        std::vector<std::int32_t> expected;
        for (std::size_t i = std::size_t(channel); i < values.size(); i += 2)
            expected.push_back(values[i]);
        ASSERT_LE(joined.size(), expected.size());
        EXPECT_GE(joined.size(), expected.size() - 1);
        EXPECT_TRUE(std::equal(joined.begin(), joined.end(), expected.begin()));
    }

    const struct {
        const char* what;
        SampleDepth depth;
        bool edit;
        const char* reason;
    } refusals[] = {
        { "float", SampleDepth::Float32, false,
            "SoundFont 2 banks hold 16-bit and 24-bit samples only" },
        { "edited", SampleDepth::Pcm24, true,
            "The audio was edited since it was opened; only 16-bit output is possible" },
    };
    for (const auto& r : refusals) {
        SCOPED_TRACE(r.what);
        if (r.edit)
            bench.doc.notify(DocumentChange::Sample);
        bench.writer.setDepth(r.depth);
        OutputPlan plan;
        try {
            BankSaveWorker::plan(plan, bench.writer, format, dir.file("never.sf2"));
            ADD_FAILURE() << "not refused";
        } catch (const FileError& e) {
            EXPECT_EQ(std::string(e.what()), r.reason);
        }
        EXPECT_FALSE(std::filesystem::exists(dir.file("never.sf2")));
    }
}

// Whatever may have parted the copy from its source refuses the deeper output, with the
// reason, and leaves the 16-bit output as it was.
TEST_F(DeepOutput, RefusesWhenTheCopyMayDifferFromItsSource)
{
    const struct {
        const char* what;
        std::function<void(DeepOutput&)> change;
        const char* reason;
    } cases[] = {
        { "an edit", [](DeepOutput& t) { t.bench.doc.notify(DocumentChange::Sample); },
            "The audio was edited since it was opened; only 16-bit output is possible" },
        { "processing",
            [](DeepOutput& t) {
                t.bench.doc.notify(
                    DocumentChange::Sample | DocumentChange::Points | DocumentChange::Modified);
            },
            "The audio was edited since it was opened; only 16-bit output is possible" },
        { "a changed file",
            [](DeepOutput& t) {
                const struct utimbuf times {
                    1000000, 1000000
                };
                ::utime(t.source.c_str(), &times);
            },
            "source.wav changed since it was opened; only 16-bit output is possible" },
        { "a vanished file", [](DeepOutput& t) { std::filesystem::remove(t.source); },
            "source.wav is no longer there; only 16-bit output is possible" },
        { "another depth", [](DeepOutput& t) { t.bench.writer.setDepth(SampleDepth::Float32); },
            "32-bit float output needs a 32-bit float source; source.wav is 24-bit WAV" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        load(2, sixteenBitValues(2, 3000), { 1500 });
        bench.writer.setDepth(SampleDepth::Pcm24);
        c.change(*this);
        const SampleDepth depth = bench.writer.depth();
        const auto refusal = deepOutputRefusal(bench.doc, depth);
        ASSERT_TRUE(refusal.has_value());
        EXPECT_NE(refusal->find(c.reason), std::string::npos) << *refusal;

        const std::string out = dir.file("out.wav");
        bench.writer.beginSave(SaveCommand::SaveRegion, out);
        bench.writer.writeSampleFile(out, 0, bench.doc.dataLength(), 2);
        EXPECT_TRUE(bench.writer.saveError());
        EXPECT_EQ(bench.writer.lastError(), *refusal);
        EXPECT_FALSE(std::filesystem::exists(out));

        bench.writer.setDepth(SampleDepth::Pcm16);
        bench.writer.beginSave(SaveCommand::SaveRegion, out);
        bench.writer.writeSampleFile(out, 0, bench.doc.dataLength(), 2);
        EXPECT_FALSE(bench.writer.saveError()) << bench.writer.lastError();
        EXPECT_EQ(samplesOf(out).bits, 16);
        std::filesystem::remove(out);
    }
}

// Points, locators, tempo, the view and the channel choice are not edits of the audio; a new
// load starts unedited.
TEST(AudioEdited, OnlyChangesOfTheSampleDataCount)
{
    const struct {
        DocumentChange change;
        bool edits;
    } cases[] = {
        { DocumentChange::Points, false },
        { DocumentChange::Selection | DocumentChange::Tempo, false },
        { DocumentChange::View | DocumentChange::Format | DocumentChange::Modified, false },
        { DocumentChange::Busy, false },
        { DocumentChange::Sample, true },
        { DocumentChange::Sample | DocumentChange::Format | DocumentChange::Points, true },
        { DocumentChange::All, false },
    };
    for (const auto& c : cases) {
        SampleDocument doc;
        test::makeDocument(doc, 2, 1000);
        doc.notify(c.change);
        EXPECT_EQ(doc.audioEdited, c.edits) << static_cast<std::uint32_t>(c.change);
    }
    SampleDocument doc;
    test::makeDocument(doc, 2, 1000);
    doc.notify(DocumentChange::Sample);
    closeDocument(doc);
    EXPECT_FALSE(doc.audioEdited);
    EXPECT_FALSE(doc.source.has_value());
}

} // namespace sw
