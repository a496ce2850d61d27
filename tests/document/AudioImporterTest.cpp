// The importer of files the reader refuses: exact and lossless copies, dithered reduction of
// wider samples, clipping of floating-point overs, and the refusals.
#include "document/AudioImporter.h"
#include "document/ConvertedLoad.h"
#include "document/ImportMessages.h"
#include "document/ImportSource.h"
#include "document/LoadMessages.h"
#include "document/OpenDescription.h"
#include "document/SampleBuffer.h"
#include "document/SampleLoader.h"
#include "document/TpdfQuantiser.h"
#include "support/ScratchDir.h"
#include "support/WaveBuilder.h"
#include "util/ThreadPool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <sys/stat.h>

namespace sw {
namespace {

    using test::Bytes;

    // Builds small WAV and AIFF files, imports them and compares the 16-bit result with values
    // worked out here. The helpers pack integers or floats into little-endian sample data, and the
    // fixture supplies the scratch folder and the buffer that imports fill. Some tests first ask
    // describeForOpen what is to be done with a path and then import it, so that the announced
    // action and the real outcome are held to each other. Dither is checked both by its statistics
    // and against a plain sequential run of the quantiser. The last test goes through
    // loadConvertedDocument, which turns an import into a document.
    std::vector<std::int16_t> samplesOf(const SampleBuffer& buffer)
    {
        // The buffer's length is in bytes, so half of it is the number of 16-bit samples over all
        // channels.
        return { buffer.samples(), buffer.samples() + buffer.length() / 2 };
    }

    // Appends the low bytes of v, least significant first. The count must not exceed 4, as a shift
    // by 32 or more is undefined for a 32-bit value.
    void putLE(Bytes& b, std::uint32_t v, int bytes)
    {
        for (int i = 0; i < bytes; ++i)
            b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }

    // A 24-bit WAV of the given values.
    Bytes wav24(const std::vector<std::int32_t>& values, std::uint16_t channels)
    {
        Bytes raw;
        // The cast keeps the two's complement pattern, and dropping the top byte loses nothing for
        // values in 24-bit range: -2 is 0xFFFFFFFE and is stored as FE FF FF.
        for (const std::int32_t v : values)
            putLE(raw, static_cast<std::uint32_t>(v), 3);
        return test::buildWav({ .channels = channels, .bits = 24, .rawData = raw });
    }

    Bytes floatWav(const std::vector<float>& values)
    {
        Bytes raw;
        for (const float v : values) {
            std::uint32_t bits = 0;
            // Copies the bit pattern, where a cast would convert the number: 1.0f becomes
            // 0x3F800000 and is stored as 00 00 80 3F. Format tag 3 below marks the data as IEEE
            // float.
            std::memcpy(&bits, &v, 4);
            putLE(raw, bits, 4);
        }
        return test::buildWav({ .channels = 1, .bits = 32, .formatTag = 3, .rawData = raw });
    }

    // Pseudo-random 24-bit values over most of the range.
    std::vector<std::int32_t> values24(std::size_t count)
    {
        std::vector<std::int32_t> v(count);
        // The fixed seed makes the sequence the same on every run, and a shorter request gives the
        // start of a longer one. The unsigned multiplication may wrap, which is well defined.
        std::uint32_t x = 7;
        for (auto& s : v) {
            x = x * 1664525u + 1013904223u;
            // The shift leaves 0 to 16777215, and the subtraction centres that on zero: -8388608
            // to 8388607. Halving gives -4194304 to 4194303, or about -16384 to 16384 in 16-bit
            // steps, so dither has ample room and clipping cannot disturb the error statistics.
            s = static_cast<std::int32_t>(x >> 8) - (1 << 23);
            s = s / 2; // away from full scale
        }
        return v;
    }

    // GoogleTest builds a new fixture for each test, so files and buffer contents do not pass from
    // one test to another. Within a test the buffer is reused, so each import has to replace what
    // the one before it left.
    class ImporterTest : public ::testing::Test {
    protected:
        test::ScratchDir dir;
        SampleBuffer buffer;

        std::string write(const std::string& name, const Bytes& bytes)
        {
            const std::string path = dir.file(name);
            test::writeBytes(path, bytes);
            return path;
        }
    };

    // 16-bit PCM behind a header form the reader does not take is copied sample for sample,
    // without the question.
    TEST_F(ImporterTest, HeaderFormsOfSixteenBitPcmGiveLosslessCopies)
    {
        // All the cases carry this one signal, so a single comparison serves the three header
        // forms, including the two whose samples sit in an AIFF-C container.
        const auto signal = test::testSignal(3001, 2);
        const struct {
            const char* name;
            Bytes bytes;
            const char* text;
        } cases[] = {
            { "ext.wav",
                test::buildWav({ .formatTag = 0xFFFE,
                    .fmtExtension = test::extensibleFmt(16, 1),
                    .samples = signal }),
                "16-bit WAV (extensible)" },
            { "none.aif",
                test::buildAiff({ .formType = "AIFC", .samples = signal, .compression = "NONE" }),
                "16-bit AIFF-C" },
            { "sowt.aif",
                test::buildAiff({ .formType = "AIFC", .samples = signal, .compression = "sowt" }),
                "16-bit AIFF-C" },
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            const std::string path = write(c.name, c.bytes);
            const OpenDescription open = describeForOpen(path);
            // Confirms that the reader really does turn the file down; otherwise the case would
            // not exercise the importer.
            EXPECT_NE(open.probe.code, ProbeResult::Accepted);
            // Stops the test here on a wrong action, because decoded is dereferenced next and is
            // empty for a file that the reader loads itself.
            ASSERT_EQ(open.action, OpenDescription::Action::LosslessCopy) << open.refusal;
            EXPECT_EQ(open.decoded->text(), c.text);
            const ImportResult r = importAudioFile(path, buffer);
            EXPECT_EQ(samplesOf(buffer), signal);
            EXPECT_EQ(r.format.channels, 2);
            EXPECT_EQ(r.format.sampleRate, 44100u);
            EXPECT_TRUE(r.format.isPcm16());
            EXPECT_EQ(r.clippedSamples, 0u);
        }
    }

    TEST_F(ImporterTest, EightBitSamplesAreScaledExactly)
    {
        // Eight-bit WAV samples are unsigned with their middle at 128, so the expected value is (v
        // - 128) * 256: 0 gives -32768, 127 gives -256, 128 gives 0 and 255 gives 32512.
        const std::string path = write("u8.wav",
            test::buildWav({ .channels = 1, .bits = 8, .rawData = { 0, 1, 127, 128, 129, 255 } }));
        const OpenDescription open = describeForOpen(path);
        ASSERT_EQ(open.action, OpenDescription::Action::ConvertedCopy);
        EXPECT_EQ(open.question(),
            "This file is 8-bit WAV. Slicewright works on 16-bit samples. Open a 16-bit copy?");
        // Exact does not mean unasked: no sample value is lost here, yet the action is still a
        // converted copy and the user gets the question.
        EXPECT_TRUE(open.decoded->exact);
        importAudioFile(path, buffer);
        EXPECT_EQ(
            samplesOf(buffer), (std::vector<std::int16_t> { -32768, -32512, -256, 0, 256, 32512 }));
    }

    // Each output is the input rounded up or down by at most one step, the error has zero
    // mean and the power of triangular dither, and the same file always gives the same copy.
    TEST_F(ImporterTest, TwentyFourBitSamplesAreDitheredWithinOneStep)
    {
        const auto values = values24(200000);
        const std::string path = write("s24.wav", wav24(values, 2));
        const ImportResult r = importAudioFile(path, buffer);
        EXPECT_EQ(r.source.text(), "24-bit WAV");
        EXPECT_FALSE(r.source.exact);
        const auto out = samplesOf(buffer);
        ASSERT_EQ(out.size(), values.size());
        double sum = 0;
        double squares = 0;
        std::size_t changed = 0;
        for (std::size_t i = 0; i < out.size(); ++i) {
            // Dividing by 256 puts the 24-bit value on the 16-bit scale without rounding it, so
            // the error is measured in output steps.
            const double exact = values[i] / 256.0;
            const double error = out[i] - exact;
            ASSERT_LT(std::abs(error), 2.0) << i;
            // This is tighter than the bound above: an exact value of 10.4 rounds to 10, so only
            // 9, 10 and 11 may come out.
            ASSERT_LE(std::abs(out[i] - std::lround(exact)), 1) << i;
            sum += error;
            squares += error * error;
            changed += out[i] != std::lround(exact);
        }
        const double n = static_cast<double>(out.size());
        // With an error power of 0.25 over 200000 samples, the mean strays by only about 0.001 by
        // chance, so a tolerance of 0.01 leaves room for noise but still shows a small constant
        // offset.
        EXPECT_NEAR(sum / n, 0.0, 0.01);
        // Rounding (1/12 of a step squared) plus triangular noise of one step (1/6).
        EXPECT_NEAR(squares / n, 0.25, 0.01);
        // Plain rounding would change no sample and fail here. Triangular noise of one step moves
        // about a third of them, well above the tenth asked for.
        EXPECT_GT(changed, out.size() / 10);

        SampleBuffer again;
        importAudioFile(path, again);
        EXPECT_EQ(samplesOf(again), out);
    }

    // Converted in parts over any pool, 24-bit data gets the dither the file has always had:
    // the sequence run chunk after chunk of 8192 frames from the start of the file.
    TEST_F(ImporterTest, TwentyFourBitPartsKeepTheChunkByChunkDitherOnEveryPool)
    {
        constexpr std::size_t kChunk = 8192;
        for (const std::uint16_t channels : { 1, 2 }) {
            // Whole chunks and a part of one, and a file shorter than one chunk.
            for (const std::size_t frames : { kChunk * 9 + 77, std::size_t(300) }) {
                const auto values = values24(frames * channels);
                const Bytes bytes = wav24(values, channels);
                std::vector<std::int16_t> want(values.size());
                // One quantiser serves all the chunks of a file, so its sequence runs on from one
                // to the next. Creating it inside the loop would restart the sequence at each
                // chunk and give a different reference.
                TpdfQuantiser quantise;
                for (std::size_t f = 0; f < frames; f += kChunk) {
                    // Samples are interleaved, so frame counts and offsets are multiplied by the
                    // channels. For 73805 frames the tenth and last chunk has 77 frames, which is
                    // 154 samples in stereo.
                    const std::size_t n = std::min(kChunk, frames - f) * channels;
                    quantise(values.data() + f * channels, want.data() + f * channels, n);
                }
                // The reference does not depend on the pool, so each thread count must reproduce
                // the same samples, however the work is divided.
                for (const unsigned threads : { 1u, 2u, 3u, 8u }) {
                    SCOPED_TRACE(testing::Message() << channels << " channels, " << frames
                                                    << " frames, " << threads << " threads");
                    ThreadPool pool(threads);
                    MemoryImportSource memory(bytes.data(), bytes.size());
                    SampleBuffer got;
                    importAudio(memory, got, pool);
                    ASSERT_EQ(samplesOf(got), want);
                }
            }
        }
    }

    TEST_F(ImporterTest, FloatOversAreClippedAndCounted)
    {
        const float inf = std::numeric_limits<float>::infinity();
        const float nan = std::numeric_limits<float>::quiet_NaN();
        const std::string path = write("f.wav",
            floatWav({ 0.0f, 0.5f, -0.5f, 1.0f, -1.0f, 1.5f, -2.0f, inf, -inf, nan, 1.0001f }));
        const ImportResult r = importAudioFile(path, buffer);
        EXPECT_EQ(r.source.text(), "32-bit float WAV");
        EXPECT_EQ(r.clippedSamples, 6u);
        const auto out = samplesOf(buffer);
        ASSERT_EQ(out.size(), 11u);
        // Full scale is 32768, so 0.5 gives 16384, while 1.0 would give 32768, one more than 16
        // bits can hold, and ends at 32767. Infinities go to the limit of their sign and NaN to 0.
        const int expected[]
            = { 0, 16384, -16384, 32767, -32768, 32767, -32768, 32767, -32768, 0, 32767 };
        // One step of difference is allowed because dither may move a sample. The size check above
        // keeps the index within the expected values.
        for (std::size_t i = 0; i < out.size(); ++i)
            EXPECT_LE(std::abs(out[i] - expected[i]), 1) << i;
        EXPECT_EQ(conversionStatus(r), "16-bit copy of 32-bit float WAV, 6 samples clipped");
    }

    TEST_F(ImporterTest, RefusalsAreCleanAndLeaveNothing)
    {
        // Serves only as a source of sample bytes: skipping the 44 header bytes leaves 3000 values
        // of 3 bytes, 9000 in all. The file built from them declares 90000 and so ends long before
        // its data should.
        Bytes past = wav24(values24(3000), 2);
        const std::string truncated = write("cut.wav",
            test::buildWav({ .bits = 24,
                .rawData = Bytes(past.begin() + 44, past.end()),
                .declaredDataSize = 90000 }));
        const struct {
            std::string path;
            OpenDescription::Action action;
            std::string message;
        } cases[] = {
            { write("six.wav",
                  test::buildWav({ .channels = 6, .samples = test::testSignal(100, 6) })),
                OpenDescription::Action::Refuse,
                "This file has 6 channels;\r\nSlicewright works on mono and stereo samples." },
            { truncated, OpenDescription::Action::Refuse, kImportTruncatedMessage },
            { write("noise.wav", Bytes(300, 'x')), OpenDescription::Action::Refuse,
                kUnableToLoadMessage },
            { write("empty24.wav", test::buildWav({ .bits = 24 })), OpenDescription::Action::Refuse,
                kUnableToLoadMessage },
            { dir.path(), OpenDescription::Action::Refuse, kUnableToLoadMessage },
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.path);
            const OpenDescription open = describeForOpen(c.path);
            EXPECT_EQ(open.action, c.action);
            if (c.action == OpenDescription::Action::Refuse) {
                EXPECT_EQ(open.refusal, c.message);
            }
            // Gives the buffer some content first, so that a length of zero afterwards shows that
            // the failed import emptied it.
            buffer.resize(100);
            try {
                importAudioFile(c.path, buffer);
                // Reached only when the import did not throw. An exception of another type is not
                // caught below, and GoogleTest reports it as a failure.
                ADD_FAILURE() << "imported";
            } catch (const ImportError& e) {
                EXPECT_EQ(std::string(e.what()), c.message);
            }
            EXPECT_EQ(buffer.length(), 0u);
        }
        // The reader's own verdicts and messages are what a refused file reports.
        EXPECT_EQ(describeForOpen(dir.file("gone.flac")).refusal, kFileNotFoundMessage);
        const std::string good
            = write("good.wav", test::buildWav({ .samples = test::testSignal(10, 2) }));
        EXPECT_EQ(describeForOpen(good).action, OpenDescription::Action::Load);
        EXPECT_FALSE(describeForOpen(good).decoded);
    }

    // Uses 24-bit data so that the dither is compared as well: it must not depend on whether the
    // bytes come from a file or from memory.
    TEST_F(ImporterTest, MemoryAndFileSourcesDecodeAlike)
    {
        const Bytes bytes = wav24(values24(5000), 1);
        const std::string path = write("m.wav", bytes);
        importAudioFile(path, buffer);
        SampleBuffer fromMemory;
        MemoryImportSource memory(bytes.data(), bytes.size());
        const ImportResult r = importAudio(memory, fromMemory);
        EXPECT_EQ(r.format.channels, 1);
        EXPECT_EQ(samplesOf(fromMemory), samplesOf(buffer));
    }

    // The copy is a new document named after the file, modified and never read-only; the
    // file is not touched, and a name already taken is not reused.
    TEST_F(ImporterTest, ConvertedDocumentIsAModifiedCopyNamedAfterTheFile)
    {
        const Bytes bytes = wav24(values24(4000), 2);
        const std::string path = write("loop.wav", bytes);
        SampleDocument doc;
        const ImportResult r = loadConvertedDocument(doc, path, true);
        EXPECT_EQ(doc.fileName, dir.file("loop-16bit.wav"));
        EXPECT_TRUE(doc.modified);
        EXPECT_FALSE(doc.readOnly);
        EXPECT_TRUE(doc.documentPresent);
        EXPECT_TRUE(doc.findPending);
        // 4000 values in stereo are 2000 frames of 4 bytes each, so the length is 8000 bytes; the
        // right locator is in bytes too and stands at the end.
        EXPECT_EQ(doc.dataLength(), 8000u);
        EXPECT_EQ(doc.rightLocator, 8000u);
        EXPECT_EQ(doc.bars, 1);
        EXPECT_EQ(doc.format.bitsPerSample, 16);
        EXPECT_EQ(doc.playbackRate, 44100u);
        EXPECT_EQ(r.source.text(), "24-bit WAV");
        EXPECT_EQ(test::readBytes(path), bytes);
        // The struct keyword is needed because a function named stat hides the type.
        struct stat st { };
        EXPECT_NE(::stat(doc.fileName.c_str(), &st), 0) << "nothing is written before a save";

        // Any file under the first choice of name is enough to make the next copy take the suffix
        // -2.
        test::writeBytes(dir.file("loop-16bit.wav"), { 1 });
        EXPECT_EQ(convertedCopyName(path), dir.file("loop-16bit-2.wav"));
        // Only the last extension is replaced, so the earlier dot stays in the name; in the next
        // case the dot belongs to the folder and must not be taken for an extension.
        EXPECT_EQ(convertedCopyName(dir.file("take.one.flac")), dir.file("take.one-16bit.wav"));
        EXPECT_EQ(convertedCopyName("/a.b/take"), "/a.b/take-16bit.wav");

        const std::string six = write(
            "six.wav", test::buildWav({ .channels = 6, .samples = test::testSignal(10, 6) }));
        // The document still holds the copy loaded above, so the checks that follow show that a
        // failed load clears it and does not leave the old samples in place.
        EXPECT_THROW(loadConvertedDocument(doc, six, true), LoadError);
        EXPECT_FALSE(doc.documentPresent);
        EXPECT_EQ(doc.dataLength(), 0u);
    }

} // namespace
} // namespace sw
