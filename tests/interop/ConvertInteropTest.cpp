// Files that sox writes in the formats the reader refuses, through info, slice --convert and
// export --convert: the 16-bit copy equals sox's own undithered conversion within the one
// step of the dither, the dither has no offset, and the refusals are clean.
#include "document/SampleLoader.h"
#include "support/CliRunner.h"
#include "support/ScratchDir.h"
#include "support/WaveBuilder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sys/stat.h>

namespace sw {
namespace {

    using test::quote;
    using test::runSlicewright;

    // One file that sox writes and what the commands must say of it. The refusal text is compared
    // just for a file whose decoded name is empty.
    struct FormatCase {
        const char* name;
        const char* soxOptions; // the output options of sox
        const char* readerMessage; // what the reader says of the file
        const char* decoded; // what the decoder calls it; empty when refused
        int tolerance; // steps the copy may differ from sox's own 16-bit conversion
        const char* refusal = ""; // the message of a refused conversion
    };

    constexpr const char* kNotPcm16
        = "File type is unrecognised; Must be 16bit uncompressed format";
    constexpr const char* kUnreadable
        = "Unable to load file; File is corrupted or is in an unrecognised format.";

    // The tolerance is 0 where 16 bits hold the whole source, as with 8-bit and 16-bit files:
    // nothing is rounded there, and no dither may show. Where the conversion loses something it is
    // 1.
    const FormatCase kCases[] = {
        { "s8.wav", "-b 8", kNotPcm16, "8-bit WAV", 0 },
        { "s24.wav", "-b 24", kNotPcm16, "24-bit WAV", 1 },
        { "s32.wav", "-b 32 -e signed", kNotPcm16, "32-bit WAV", 1 },
        { "f32.wav", "-b 32 -e float", kNotPcm16, "32-bit float WAV", 1 },
        { "f64.wav", "-b 64 -e float", kNotPcm16, "64-bit float WAV", 1 },
        { "s16.flac", "-b 16", kUnreadable, "16-bit FLAC", 0 },
        { "s24.flac", "-b 24", kUnreadable, "24-bit FLAC", 1 },
        { "vorbis.ogg", "", kUnreadable, "Ogg Vorbis", 1 },
        { "s24.aifc", "-b 24", kUnreadable, "24-bit AIFF-C", 1 },
        { "s8.aiff", "-b 8", kNotPcm16, "8-bit AIFF", 0 },
        { "six.wav", "-b 16 -c 6", kNotPcm16, "", 0,
            "This file has 6 channels; Slicewright works on mono and stereo samples." },
    };

    std::vector<std::int16_t> samplesOfWav(const std::string& path)
    {
        // The samples are copied into the returned vector before the local document goes.
        // dataLength counts bytes, so half of it is the number of 16-bit samples over both
        // channels.
        SampleDocument doc;
        loadDocument(doc, path, false, false);
        return { doc.buffer.samples(), doc.buffer.samples() + doc.dataLength() / 2 };
    }

    class ConvertInterop : public ::testing::Test {
    protected:
        test::ScratchDir dir;

        void SetUp() override
        {
            // A skip in SetUp keeps the test body from running.
            if (!test::haveTool("sox"))
                GTEST_SKIP() << "sox is not installed";
        }

        std::string make(const std::string& name, const std::string& options, double seconds)
        {
            const std::string path = dir.file(name);
            int status = 0;
            // The options of a case follow "-c 2", so that the "-c 6" of six.wav overrides it, and
            // the ending of the name picks the file format.
            test::runCommand("sox -n -r 44100 -c 2 " + options + " " + quote(path) + " synth "
                    + std::to_string(seconds) + " sine 220-880 pinknoise gain -3 2>&1",
                &status);
            EXPECT_EQ(status, 0) << name;
            return path;
        }
    };

    TEST_F(ConvertInterop, EveryFormatThroughInfoSliceAndExport)
    {
        for (const FormatCase& c : kCases) {
            SCOPED_TRACE(c.name);
            const std::string file = make(c.name, c.soxOptions, 0.5);
            const test::Bytes original = test::readBytes(file);
            const bool converts = *c.decoded != '\0';

            // info: the reader's verdict stays, the decoder's view comes with it.
            auto r = runSlicewright("info " + quote(file));
            EXPECT_EQ(r.status, 1);
            EXPECT_EQ(r.err, std::string(c.readerMessage) + "\n");
            if (converts) {
                EXPECT_NE(r.out.find(c.decoded), std::string::npos) << r.out;
            }
            r = runSlicewright("info " + quote(file) + " --json");
            EXPECT_EQ(r.status, 1);
            // The decoded part is expected for the six-channel file too: the decoder can read it,
            // and it is the conversion that refuses.
            EXPECT_NE(r.out.find("\"decoded\":{\"format\":"), std::string::npos) << r.out;

            // Without --convert the file must be refused, convertible or not.
            r = runSlicewright("slice " + quote(file));
            EXPECT_EQ(r.status, 1);
            r = runSlicewright("slice " + quote(file) + " --convert --json");
            if (!converts) {
                EXPECT_EQ(r.status, 1);
                EXPECT_EQ(r.err, std::string(c.refusal) + "\n");
                // A refusal goes to the error output and leaves the standard output empty, so a
                // program waiting for JSON gets none.
                EXPECT_TRUE(r.out.empty());
                continue;
            }
            EXPECT_EQ(r.status, 0) << r.err;
            EXPECT_NE(r.out.find("\"convertedFrom\":\"" + std::string(c.decoded) + "\""),
                std::string::npos)
                << r.out;
            // 0.5 s × 44100 frames × 2 channels × 2 bytes = 88200.
            EXPECT_NE(r.out.find("\"dataLength\":88200"), std::string::npos) << r.out;

            // (A name with ".wav" only at its end: the reader goes by the name.)
            const std::string copy = dir.file("copy.wav");
            r = runSlicewright("export " + quote(file) + " --convert --sample " + quote(copy));
            ASSERT_EQ(r.status, 0) << r.err;
            EXPECT_EQ(r.err, "16-bit copy of " + std::string(c.decoded) + "\n");

            const std::string raw = dir.file(std::string(c.name) + ".raw");
            int status = 0;
            // -D turns off sox's own dither, so that the reference adds no noise to the
            // differences, and -L writes the low byte first, the order in which the loop below
            // reads the words on a little-endian machine.
            test::runCommand(
                "sox -D " + quote(file) + " -b 16 -e signed -t raw -L " + quote(raw) + " 2>&1",
                &status);
            ASSERT_EQ(status, 0);
            const test::Bytes reference = test::readBytes(raw);
            const auto ours = samplesOfWav(copy);
            // Guards the loop, which reads the reference by the index of the copy.
            ASSERT_EQ(ours.size() * 2, reference.size());
            double sum = 0;
            int worst = 0;
            for (std::size_t i = 0; i < ours.size(); ++i) {
                std::int16_t ref = 0;
                std::memcpy(&ref, reference.data() + 2 * i, 2);
                // Taken as int, since two 16-bit values can differ by up to 65535.
                const int d = ours[i] - ref;
                worst = std::max(worst, std::abs(d));
                sum += d;
            }
            EXPECT_LE(worst, c.tolerance);
            // The largest difference does not reveal a constant shift: cutting off the lower bits
            // instead of rounding would stay within one step but move the mean by about half a
            // step.
            EXPECT_NEAR(sum / static_cast<double>(ours.size()), 0.0, 0.02);
            EXPECT_EQ(test::readBytes(file), original) << "the original is only read";
        }
    }

    TEST_F(ConvertInterop, CutOffOrDamagedFilesAreRefusedWithoutOutput)
    {
        enum class Damage { CutToAThird, ByteFlippedInTheMiddle };
        const struct {
            const char* name;
            const char* soxOptions;
            Damage damage;
            const char* err;
        } cases[] = {
            { "cut.flac", "-b 24", Damage::CutToAThird,
                "Unable to convert file; The file ends before the length its header declares.\n" },
            { "cut.ogg", "", Damage::CutToAThird,
                "Unable to convert file; The file ends before the length its header declares.\n" },
            { "flipped.ogg", "", Damage::ByteFlippedInTheMiddle,
                "Unable to convert file; Part of the file is damaged.\n" },
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            const std::string damaged = dir.file(c.name);
            test::Bytes bytes
                = test::readBytes(make(std::string("whole-") + c.name, c.soxOptions, 2.0));
            // A cut file still begins with an intact header, so the shortfall must be noticed from
            // the data. XOR with 0xFF turns over all 8 bits, so the byte is sure to change; Ogg
            // pages carry a checksum that exposes this.
            if (c.damage == Damage::CutToAThird)
                bytes.resize(bytes.size() / 3);
            else
                bytes[bytes.size() / 2] ^= 0xFF;
            test::writeBytes(damaged, bytes);
            const std::string out = dir.file(std::string(c.name) + ".wav");
            const auto r
                = runSlicewright("export " + quote(damaged) + " --convert --sample " + quote(out));
            EXPECT_EQ(r.status, 1);
            EXPECT_EQ(r.err, c.err);
            struct stat st { };
            // Neither a partial nor an empty file may stay, so stat must find nothing.
            EXPECT_NE(::stat(out.c_str(), &st), 0) << "no output";
        }
    }

    TEST_F(ConvertInterop, InfoNamesTheContainerTheDecoderFound)
    {
        // The kind is a name for the container and not the ending itself: .aifc is reported as
        // "aiff" and .w64 as "wave64".
        const struct {
            const char* name;
            const char* kind;
        } cases[] = {
            { "a.ogg", "ogg" },
            { "a.caf", "caf" },
            { "a.w64", "wave64" },
            { "a.flac", "flac" },
            { "a.aifc", "aiff" },
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            const std::string file = make(c.name, "-b 16", 0.2);
            const auto r = runSlicewright("info " + quote(file) + " --json");
            // The exit status is left unchecked, since the name of the container is all that
            // matters here.
            EXPECT_NE(r.out.find(std::string("\"kind\":\"") + c.kind + "\""), std::string::npos)
                << r.out;
        }
    }

} // namespace
} // namespace sw
