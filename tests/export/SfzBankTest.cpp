#include "export/SfzBank.h"
#include "export/BankSaveWorker.h"
#include "support/ExportFixture.h"
#include "support/ExportRun.h"
#include "support/ScratchDir.h"
#include "util/RecordingPrompt.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace sw {

namespace fs = std::filesystem;

namespace {
    // What a strict SFZ reader takes from one of our instruments: every region with the
    // opcodes of its <global> header applied. Anything outside the opcodes we mean to write,
    // or an opcode under the wrong header, is a failure.
    struct SfzRegion {
        // Starts as a copy of the global opcodes; a region's own value for the same opcode would
        // replace the copied one.
        std::map<std::string, std::string> opcodes;
        std::string samplePath; // resolved against the instrument's folder and default_path
    };

    // Failures are recorded with EXPECT and parsing goes on, since ASSERT cannot be used in a
    // function that returns a value. Callers check the number of regions themselves.
    std::vector<SfzRegion> parseSfz(const std::string& path)
    {
        // The table is keyed by header, so a known opcode in the wrong place fails too: pan passes
        // under global but not under region.
        static const std::map<std::string, std::set<std::string>> allowed {
            { "control", { "default_path" } },
            { "global", { "loop_mode", "off_mode", "ampeg_release", "pan" } },
            { "region", { "lokey", "hikey", "pitch_keycenter", "group", "off_by", "sample" } },
        };
        std::ifstream in(path);
        EXPECT_TRUE(in) << path;
        std::string header, defaultPath;
        std::map<std::string, std::string> global;
        std::vector<SfzRegion> regions;
        for (std::string line; std::getline(in, line);) {
            if (const auto comment = line.find("//"); comment != std::string::npos)
                line.erase(comment);
            std::istringstream words(line);
            for (std::string word; words >> word;) {
                if (word.front() == '<') {
                    EXPECT_EQ(word.back(), '>') << line;
                    header = word.substr(1, word.size() - 2);
                    EXPECT_TRUE(allowed.count(header)) << "header " << word;
                    // The region copies the globals read so far. A global opcode written after a
                    // region would not reach that region, so the header order in the file matters.
                    if (header == "region")
                        regions.push_back({ global, {} });
                    continue;
                }
                // Without a '=' the failure is recorded and nothing throws: npos + 1 wraps to 0,
                // so opcode and value both become the whole word.
                const auto eq = word.find('=');
                EXPECT_NE(eq, std::string::npos) << line;
                const std::string opcode = word.substr(0, eq);
                std::string value = word.substr(eq + 1);
                // A sample name takes the rest of the line, spaces and all.
                if (opcode == "sample" || opcode == "default_path") {
                    // For "sample=my kit1.wav" the word is "sample=my" and the rest is "
                    // kit1.wav", which join to the full name. Reading the rest also uses up the
                    // line, so the word loop ends.
                    std::string rest;
                    std::getline(words, rest);
                    value += rest;
                }
                EXPECT_FALSE(value.empty()) << line;
                // The count comes before at(), which would throw for an unknown header.
                EXPECT_TRUE(allowed.count(header) && allowed.at(header).count(opcode))
                    << "opcode " << opcode << " under <" << header << ">";
                if (header == "control")
                    defaultPath = value;
                else if (header == "global")
                    global[opcode] = value;
                else if (!regions.empty())
                    regions.back().opcodes[opcode] = value;
            }
        }
        // Paths are resolved after the whole file is read, so the last default_path counts for all
        // regions. Normalising works on the text alone and does not need the file to exist.
        for (SfzRegion& r : regions) {
            EXPECT_TRUE(r.opcodes.count("sample"));
            r.samplePath = (fs::path(path).parent_path() / defaultPath / r.opcodes["sample"])
                               .lexically_normal()
                               .string();
        }
        return regions;
    }

    // A missing opcode records a failure and gives -1 instead of throwing, so the remaining checks
    // of the region still run.
    int intOf(const SfzRegion& r, const std::string& opcode)
    {
        EXPECT_TRUE(r.opcodes.count(opcode)) << opcode;
        return r.opcodes.count(opcode) ? std::stoi(r.opcodes.at(opcode)) : -1;
    }

    // A span of the document as the segment reader gives it to a file.
    struct Span {
        // Both are in bytes, but offset counts in the document and length in the output. A split
        // slice from 0 to 4000 in a stereo document gives 2000 bytes, as step 2 takes one sample
        // and skips the other channel's.
        std::uint32_t offset, length;
        int channels, step;
    };

    test::Bytes readerOutput(const test::ExportBench& b, const Span& s)
    {
        SegmentReader reader;
        reader.setSourceA({ b.doc.buffer.data(), b.doc.dataLength() });
        // A reference into the reader, so the assignments below change the reader itself; they
        // have to come before prepare().
        SegmentReader::Settings& set = reader.settings();
        set.start = s.offset;
        set.length = s.length;
        set.outputChannels = s.channels;
        set.sourceStep = s.step;
        // Smoothing is read from the bench's key mapping at the time of the call, so a test must
        // not change it between the save and this comparison.
        set.smoothingOn = b.keys.smoothEndPoints();
        set.smoothingLevel = b.keys.smoothingLevel();
        reader.prepare();
        test::Bytes out;
        while (reader.remaining() > 0) {
            const auto block = reader.nextBlock();
            out.insert(out.end(), block.begin(), block.end());
        }
        return out;
    }

    // Goes down into subfolders and lists the folders themselves as well, as "kit" and
    // "kit/kit1.wav". A set makes the order of the directory walk irrelevant.
    std::set<std::string> entriesOf(const std::string& folder)
    {
        std::set<std::string> out;
        for (const auto& e : fs::recursive_directory_iterator(folder))
            out.insert(fs::relative(e.path(), folder).string());
        return out;
    }
} // namespace

// Every region of a mono, a linked stereo and a split stereo instrument plays the segment
// reader's output for its segment (smoothing included) on the keys of the key mapping, as a
// self-choking one-shot; split channels go to one instrument each, panned to their side.
TEST(SfzBank, RegionsPlayTheSegmentReadersOutputOnTheMappedKeys)
{
    const struct {
        const char* label;
        std::uint16_t channels;
        std::uint32_t frames;
        std::vector<std::uint32_t> points;
        std::vector<std::uint8_t> marks;
        bool split;
        int interval;
        bool whiteKeys;
        // Per instrument: its file and the spans of its regions.
        std::vector<std::pair<std::string, std::vector<Span>>> instruments;
    } cases[] = {
        { "mono, interval 4", 1, 3000, { 2000, 4000 }, {}, false, 4, false,
            { { "kit.sfz", { { 0, 2000, 1, 1 }, { 2000, 2000, 1, 1 }, { 4000, 1998, 1, 1 } } } } },
        { "linked stereo, white keys", 2, 2000, { 4000 }, {}, false, 0, true,
            { { "kit.sfz", { { 0, 4000, 2, 1 }, { 4000, 3996, 2, 1 } } } } },
        { "split stereo", 2, 3000, { 4000, 6002, 8000 }, { 2, 1, 2 }, true, 2, false,
            { { "kitL.sfz", { { 0, 2000, 1, 2 }, { 4000, 2000, 1, 2 }, { 8000, 1998, 1, 2 } } },
                { "kitR.sfz", { { 2, 3000, 1, 2 }, { 6002, 2998, 1, 2 } } } } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        test::ScratchDir dir;
        test::ExportRun r;
        test::makeDocument(r.bench.doc, c.channels, c.frames, c.points, c.marks);
        if (c.split)
            r.bench.doc.channelMode = ChannelMode::Split;
        r.bench.doc.fileName = dir.file("take.wav");
        r.bench.keys.setInterval(c.interval);
        r.bench.keys.setWhiteKeysOnly(c.whiteKeys);
        r.saveBank(SfzBank(), dir.file("kit.sfz"));
        ASSERT_FALSE(r.failed) << r.prompt.last().text;
        ASSERT_EQ(r.written.size(), c.instruments.size());

        std::set<std::string> expectedEntries;
        for (std::size_t n = 0; n < c.instruments.size(); ++n) {
            const auto& [file, spans] = c.instruments[n];
            SCOPED_TRACE(file);
            EXPECT_EQ(r.written[n], dir.file(file));
            const std::vector<SfzRegion> regions = parseSfz(dir.file(file));
            ASSERT_EQ(regions.size(), spans.size());
            std::set<int> keys, groups;
            for (std::size_t k = 0; k < regions.size(); ++k) {
                SCOPED_TRACE(k);
                const SfzRegion& region = regions[k];
                const KeyMapping::KeyRange range = r.bench.keys.keyRange(k);
                EXPECT_EQ(intOf(region, "lokey"), keyByte(range.low));
                EXPECT_EQ(intOf(region, "hikey"), keyByte(range.high));
                EXPECT_EQ(intOf(region, "pitch_keycenter"), range.root);
                for (int key = intOf(region, "lokey"); key <= intOf(region, "hikey"); ++key)
                    EXPECT_TRUE(keys.insert(key).second) << "key " << key << " twice";
                EXPECT_EQ(intOf(region, "group"), intOf(region, "off_by"));
                EXPECT_TRUE(groups.insert(intOf(region, "group")).second);
                EXPECT_EQ(region.opcodes.at("loop_mode"), "one_shot");
                EXPECT_LE(std::stod(region.opcodes.at("ampeg_release")), 0.01);
                const char* pan = !c.split ? nullptr : n == 0 ? "-100" : "100";
                EXPECT_EQ(region.opcodes.count("pan"), pan ? 1u : 0u);
                if (pan) {
                    EXPECT_EQ(region.opcodes.at("pan"), pan);
                }

                ASSERT_TRUE(fs::is_regular_file(region.samplePath)) << region.samplePath;
                expectedEntries.insert(fs::relative(region.samplePath, dir.path()).string());
                expectedEntries.insert(fs::path(region.samplePath).parent_path().filename());
                const test::ReadBack back = test::readBack(region.samplePath);
                EXPECT_EQ(back.format.channels, spans[k].channels);
                EXPECT_EQ(back.format.sampleRate, 44100u);
                EXPECT_EQ(back.data, readerOutput(r.bench, spans[k]));
            }
            expectedEntries.insert(file);
        }
        // Nothing else is left beside them: no temporary files or folders.
        expectedEntries.insert("take.wav");
        std::set<std::string> found = entriesOf(dir.path());
        found.insert("take.wav");
        EXPECT_EQ(found, expectedEntries);
    }
}

// A second save replaces the instrument and its folder whole, also with fewer slices; a
// folder under the name that holds anything else is left alone and the save refused.
TEST(SfzBank, ReplacesItsOwnFolderButNothingElse)
{
    test::ScratchDir dir;
    test::ExportRun r;
    test::makeDocument(r.bench.doc, 1, 3000, { 2000, 4000 });
    r.bench.doc.fileName = dir.file("take.wav");
    r.saveBank(SfzBank(), dir.file("kit.sfz"));
    ASSERT_FALSE(r.failed);
    EXPECT_EQ(
        entriesOf(dir.file("kit")), (std::set<std::string> { "kit1.wav", "kit2.wav", "kit3.wav" }));

    r.bench.doc.setSliderPosition(0); // no point is active: one slice
    r.saveBank(SfzBank(), dir.file("kit.sfz"));
    ASSERT_FALSE(r.failed) << r.prompt.last().text;
    EXPECT_EQ(entriesOf(dir.file("kit")), (std::set<std::string> { "kit1.wav" }));
    EXPECT_EQ(parseSfz(dir.file("kit.sfz")).size(), 1u);

    const test::Bytes before = test::readBytes(dir.file("kit.sfz"));
    test::writeBytes(dir.file("kit/notes.txt"), { 'h', 'i' });
    r.saveBank(SfzBank(), dir.file("kit.sfz"));
    EXPECT_TRUE(r.failed);
    EXPECT_NE(r.prompt.last().text.find(SfzBank::kErrorMessage), std::string::npos);
    EXPECT_EQ(test::readBytes(dir.file("kit.sfz")), before);
    EXPECT_EQ(entriesOf(dir.file("kit")), (std::set<std::string> { "kit1.wav", "notes.txt" }));
    EXPECT_EQ(entriesOf(dir.path()),
        (std::set<std::string> { "kit", "kit.sfz", "kit/kit1.wav", "kit/notes.txt" }));
}

// A save that fails leaves the earlier instrument's folder as it was and nothing new beside
// it.
TEST(SfzBank, AFailedSaveLeavesTheEarlierFolder)
{
    test::ScratchDir dir;
    test::ExportRun r;
    test::makeDocument(r.bench.doc, 1, 3000, { 2000, 4000 });
    r.bench.doc.fileName = dir.file("take.wav");
    r.saveBank(SfzBank(), dir.file("kit.sfz"));
    ASSERT_FALSE(r.failed);
    const test::Bytes first = test::readBytes(dir.file("kit/kit1.wav"));
    // A folder under the instrument's own name cannot be replaced by the instrument.
    fs::remove(dir.file("kit.sfz"));
    fs::create_directory(dir.file("kit.sfz"));
    test::writeBytes(dir.file("kit.sfz/keep"), { 'x' });
    r.bench.keys.setSmoothingLevel(60);
    r.saveBank(SfzBank(), dir.file("kit.sfz"));
    EXPECT_TRUE(r.failed);
    EXPECT_EQ(test::readBytes(dir.file("kit/kit1.wav")), first);
    EXPECT_EQ(entriesOf(dir.path()),
        (std::set<std::string> {
            "kit", "kit/kit1.wav", "kit/kit2.wav", "kit/kit3.wav", "kit.sfz", "kit.sfz/keep" }));
}

} // namespace sw
