/*
 * Builds small WAV and AIFF files in memory, writes them to a scratch folder and checks what the
 * reader makes of them. A file typically goes through two steps: probeWaveFile judges the header
 * and reports a code, a format and lengths, then readSampleData or loadDocument fills a
 * SampleDocument, and both have to agree. The extension in a case's name is part of the input,
 * since it decides whether the bytes are read as WAV or as AIFF. Lengths are in bytes, two to a
 * sample, while the signal helper counts frames.
 */
#include "document/LoadMessages.h"
#include "document/SampleLoader.h"
#include "document/WaveProbe.h"
#include "support/ScratchDir.h"
#include "support/WaveBuilder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <sys/stat.h>

namespace sw {

using test::AiffSpec;
using test::Bytes;
using test::WavSpec;

namespace {
    // Copies the loaded sound out as 16-bit values so it can be compared with a vector.
    // dataLength() counts bytes, hence the division by 2: 4000 bytes give 2000 samples, left and
    // right interleaved for stereo. The guard bytes behind the data are not part of the result.
    std::vector<std::int16_t> loadedSamples(const SampleDocument& doc)
    {
        return std::vector<std::int16_t>(
            doc.buffer.samples(), doc.buffer.samples() + doc.dataLength() / 2);
    }
} // namespace

TEST(FileKind, DecidedByTheName)
{
    // Just the last extension counts, and just in all lower or all upper case: take.Wav is treated
    // as AIFF although take.wav and take.WAV are not. A folder called a.wav has no say, and a bare
    // "wav" without a dot is no extension. Whatever is not recognised as WAV falls to AIFF, so
    // there is no third result for an unknown name.
    const struct {
        const char* name;
        FileKind kind;
    } cases[] = { { "take.wav", FileKind::Wav }, { "take.WAV", FileKind::Wav },
        { "/a.wav/take.Wav", FileKind::Aiff }, { "take.wav.aif", FileKind::Aiff },
        { "take.wave", FileKind::Aiff }, { "take.aiff", FileKind::Aiff },
        { "wav", FileKind::Aiff } };
    for (const auto& c : cases)
        EXPECT_EQ(fileKindFromName(c.name), c.kind) << c.name;
}

// Good files: every one is accepted and loads exactly the samples it holds.
TEST(WaveReader, AcceptsAndLoadsTheFilesMusiciansHave)
{
    test::ScratchDir dir;
    // 1000 stereo frames are 2000 samples or 4000 bytes; 999 mono frames are 1998 bytes. The odd
    // frame count gives a mono length that is not a multiple of 4, so rounding mono data to stereo
    // frames would lose a sample and show up here.
    const auto stereo = test::testSignal(1000, 2);
    const auto mono = test::testSignal(999, 1);
    struct Case {
        const char* name;
        Bytes file;
        std::vector<std::int16_t> expected;
        std::uint16_t channels;
    };
    // A format chunk may be longer than the 16 bytes that plain PCM needs. The reader has to step
    // over the rest by the chunk's own size; going on after 16 bytes would take the extension for
    // the next chunk header.
    WavSpec fmt18 { .channels = 2, .fmtSize = 18, .samples = stereo };
    WavSpec fmt40 { .channels = 2, .fmtSize = 40, .samples = stereo };
    // Foreign chunks on both sides of 'fmt ' force the reader to search by chunk name instead of
    // relying on fixed offsets. The 13-byte LIST takes 14 bytes in the file, so a step of 13 would
    // land on the pad byte and misread the header that follows.
    WavSpec extras { .channels = 1, .samples = mono };
    extras.chunksBeforeFmt.push_back({ "LIST", Bytes(13, 'x') }); // odd size: padded
    extras.chunksBeforeData.push_back({ "fact", Bytes(4, 0) });
    // The offset field of SSND says how many bytes lie between its 8-byte header fields and the
    // first sample. With 6 here, a reader that ignores it would return three samples of filler at
    // the front. The 5-byte NAME chunk tests the padding on the AIFF side.
    AiffSpec aiffOffset { .channels = 2, .samples = stereo, .ssndOffset = 6 };
    aiffOffset.extraChunks.push_back({ "NAME", Bytes(5, 'n') });
    // The expected samples are the same for both formats, though AIFF stores them high byte first,
    // so the loader must deliver them in the machine's order. In ssndfirst.aif the sound comes
    // before COMM: the reader has to remember where it was and can't demand the format first.
    const Case cases[] = {
        { "stereo.wav", test::buildWav({ .channels = 2, .samples = stereo }), stereo, 2 },
        { "mono.wav", test::buildWav({ .channels = 1, .samples = mono }), mono, 1 },
        { "fmt18.wav", test::buildWav(fmt18), stereo, 2 },
        { "fmt40.wav", test::buildWav(fmt40), stereo, 2 },
        { "extras.wav", test::buildWav(extras), mono, 1 },
        { "stereo.aif", test::buildAiff({ .channels = 2, .samples = stereo }), stereo, 2 },
        { "ssndfirst.aif", test::buildAiff({ .channels = 1, .samples = mono, .ssndFirst = true }),
            mono, 1 },
        { "offset.aif", test::buildAiff(aiffOffset), stereo, 2 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file(c.name);
        test::writeBytes(path, c.file);
        const ProbeResult probe = probeWaveFile(path);
        // A refused file has no format worth comparing, so the test ends here instead of adding
        // failures that follow from this one.
        ASSERT_EQ(probe.code, ProbeResult::Accepted);
        EXPECT_EQ(probe.format.channels, c.channels);
        // No case sets a rate, so 44100 is what the builders write by default.
        EXPECT_EQ(probe.format.sampleRate, 44100u);
        SampleDocument doc;
        readSampleData(doc, path);
        EXPECT_EQ(loadedSamples(doc), c.expected);
        // The derived fields must fit the format: for stereo 44100 * 2 * 2 = 176400 bytes per
        // second and 4 bytes per frame, for mono 88200 and 2.
        EXPECT_EQ(doc.format.avgBytesPerSec, 44100u * 2 * c.channels);
        EXPECT_EQ(doc.format.blockAlign, 2 * c.channels);
        EXPECT_EQ(doc.playbackRate, 44100u);
        // The buffer reaches kGuardBytes past the sound and that stretch has to be zero, so code
        // that reads slightly beyond the last sample meets silence. The index starts at
        // dataLength(), the first byte that is not sound.
        for (std::size_t i = 0; i < SampleBuffer::kGuardBytes; ++i)
            ASSERT_EQ(doc.buffer.data()[doc.dataLength() + i], 0) << "guard byte " << i;
    }
}

TEST(WaveReader, LengthAdjustments)
{
    test::ScratchDir dir;
    // Lengths are cut down to whole frames, never rounded up. Stereo frames take 4 bytes, so 43
    // and 42 both become 40; mono frames take 2, so 21 becomes 20 and 20 stays.
    const struct {
        std::uint16_t channels;
        std::size_t bytes;
        std::uint32_t expected;
    } cases[] = { { 2, 4 * 10 + 3, 40 }, { 2, 4 * 10 + 2, 40 }, { 1, 21, 20 }, { 1, 20, 20 } };
    for (const auto& c : cases) {
        WavSpec spec { .channels = c.channels };
        // Raw bytes are used because a vector of 16-bit samples can't produce an odd length.
        spec.rawData = Bytes(c.bytes, 0x11);
        const std::string path = dir.file("len.wav");
        test::writeBytes(path, test::buildWav(spec));
        // The probe must already report the shortened length, the same one the loader arrives at
        // below.
        EXPECT_EQ(probeWaveFile(path).dataLength(), c.expected);
        SampleDocument doc;
        readSampleData(doc, path);
        EXPECT_EQ(doc.dataLength(), c.expected)
            << c.channels << " channels, " << c.bytes << " bytes";
    }
}

// A data chunk that claims more than the file holds is read as far as the file goes, in
// whole frames, and the load says the file is truncated.
TEST(WaveReader, DataChunkLongerThanTheFileIsClampedToWholeFrames)
{
    test::ScratchDir dir;
    // Both signals take 200 bytes: 100 mono frames of 2 bytes and 50 stereo frames of 4. That is
    // why the cases below share one expected length.
    const auto mono = test::testSignal(100, 1);
    const auto stereo = test::testSignal(50, 2);
    // With the two bytes appended next, 202 of the 400 declared bytes are present. Clamping to the
    // file alone would give 202; cutting to 4-byte frames as well gives 200.
    Bytes oddStereo = test::buildWav({ .channels = 2, .samples = stereo, .declaredDataSize = 400 });
    oddStereo.push_back(0x11); // a frame cut after its first byte
    oddStereo.push_back(0x22);
    // The SSND size also covers its two 4-byte fields, so 8 + 400 in the file is reported as 400.
    // 0x7FFFFFFF is the largest signed 32-bit value, and 0xFFFFFFFF would turn into -1 in a signed
    // int; added to a 32-bit offset, it would wrap round and look small. Both must come out
    // clamped to 200.
    const struct {
        const char* name;
        Bytes file;
        std::uint32_t declared;
        std::uint32_t expected;
    } cases[] = {
        { "cut.wav", test::buildWav({ .channels = 1, .samples = mono, .declaredDataSize = 400 }),
            400, 200 },
        { "cut.aif",
            test::buildAiff({ .channels = 1, .samples = mono, .declaredSsndSize = 8 + 400 }), 400,
            200 },
        { "huge.wav",
            test::buildWav({ .channels = 1, .samples = mono, .declaredDataSize = 0x7FFFFFFF }),
            0x7FFFFFFF, 200 },
        { "beyond-int.wav",
            test::buildWav({ .channels = 1, .samples = mono, .declaredDataSize = 0xFFFFFFFF }),
            0xFFFFFFFF, 200 },
        { "odd-stereo.wav", oddStereo, 400, 200 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file(c.name);
        test::writeBytes(path, c.file);
        const ProbeResult probe = probeWaveFile(path);
        EXPECT_EQ(probe.code, ProbeResult::Accepted);
        // declaredSize keeps the header's claim unclamped, while dataLength() is what can be read.
        // The difference between them is what marks these files as truncated.
        EXPECT_EQ(probe.declaredSize, c.declared);
        EXPECT_EQ(probe.dataLength(), c.expected);
        EXPECT_TRUE(probe.truncated());
        SampleDocument doc;
        readSampleData(doc, path);
        // This has to stop the test on a mismatch: std::equal below walks the length of the loaded
        // samples and would run off the end of the expected ones if too many were loaded.
        ASSERT_EQ(doc.dataLength(), c.expected);
        EXPECT_TRUE(doc.truncatedFile);
        const auto got = loadedSamples(doc);
        const auto& want = probe.format.channels == 2 ? stereo : mono;
        EXPECT_TRUE(std::equal(got.begin(), got.end(), want.begin()));
    }
    // A whole file is not truncated, and a fresh load forgets an earlier one.
    const std::string whole = dir.file("whole.wav");
    test::writeBytes(whole, test::buildWav({ .channels = 1, .samples = mono }));
    EXPECT_FALSE(probeWaveFile(whole).truncated());
    SampleDocument doc;
    // cut.wav is still in the folder from the loop above. Loading it first leaves truncatedFile
    // set in the document, so the check after the second load shows that the flag is really
    // cleared and was not just false from the start.
    readSampleData(doc, dir.file("cut.wav"));
    loadDocument(doc, whole, false, true);
    EXPECT_FALSE(doc.truncatedFile);
}

// A rate outside 1 Hz .. 1 MHz is a damaged header: unreadable, whatever its encoding.
TEST(WaveReader, SampleRatesOutsideTheRangeAreUnreadable)
{
    test::ScratchDir dir;
    const auto s = test::testSignal(20, 1);
    // WAV holds its rate as a 32-bit integer, but AIFF uses an 80-bit floating-point number, so an
    // AIFF header can also carry NaN, infinity, negative and fractional rates.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Both limits belong to the range: 1 and 1,000,000 are accepted, 1,000,001 is not. 0.4 is
    // refused because it rounds to 0. 4.2e9 would still fit an unsigned 32-bit integer, whereas
    // 1e30 and NaN would not, and converting those is undefined in C++, so the range has to be
    // settled before the conversion.
    const struct {
        const char* name;
        Bytes file;
        ProbeResult::Code code;
    } cases[] = {
        { "0.wav", test::buildWav({ .channels = 1, .rate = 0, .samples = s }),
            ProbeResult::Unreadable },
        { "max.wav", test::buildWav({ .channels = 1, .rate = 0xFFFFFFFF, .samples = s }),
            ProbeResult::Unreadable },
        { "above.wav", test::buildWav({ .channels = 1, .rate = 1'000'001, .samples = s }),
            ProbeResult::Unreadable },
        { "1.wav", test::buildWav({ .channels = 1, .rate = 1, .samples = s }),
            ProbeResult::Accepted },
        { "1M.wav", test::buildWav({ .channels = 1, .rate = 1'000'000, .samples = s }),
            ProbeResult::Accepted },
        { "nan.aif", test::buildAiff({ .channels = 1, .rate = nan, .samples = s }),
            ProbeResult::Unreadable },
        { "inf.aif", test::buildAiff({ .channels = 1, .rate = inf, .samples = s }),
            ProbeResult::Unreadable },
        { "1e30.aif", test::buildAiff({ .channels = 1, .rate = 1e30, .samples = s }),
            ProbeResult::Unreadable },
        { "4.2e9.aif", test::buildAiff({ .channels = 1, .rate = 4.2e9, .samples = s }),
            ProbeResult::Unreadable },
        { "negative.aif", test::buildAiff({ .channels = 1, .rate = -44100.0, .samples = s }),
            ProbeResult::Unreadable },
        { "0.aif", test::buildAiff({ .channels = 1, .rate = 0.0, .samples = s }),
            ProbeResult::Unreadable },
        { "half.aif", test::buildAiff({ .channels = 1, .rate = 0.4, .samples = s }),
            ProbeResult::Unreadable },
        { "1M.aif", test::buildAiff({ .channels = 1, .rate = 1e6, .samples = s }),
            ProbeResult::Accepted },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file(c.name);
        test::writeBytes(path, c.file);
        const ProbeResult probe = probeWaveFile(path);
        EXPECT_EQ(probe.code, c.code);
        SampleDocument doc;
        if (c.code == ProbeResult::Unreadable) {
            EXPECT_EQ(probe.message(), kUnableToLoadMessage);
            // The loader must refuse by itself what the probe refuses, since it can be called
            // without a probe before it.
            EXPECT_THROW(readSampleData(doc, path), LoadError);
        } else {
            readSampleData(doc, path);
            // 20 mono samples of 2 bytes: a rate at the limit has no effect on the amount of data.
            EXPECT_EQ(doc.dataLength(), 40u);
        }
    }
}

// Bad files: each gets its result, none crashes or reads past what is there.
TEST(WaveReader, RefusesBadFilesWithTheirResult)
{
    test::ScratchDir dir;
    const auto s = test::testSignal(50, 2);
    const Bytes good = test::buildWav({ .channels = 2, .samples = s });
    // 14 bytes end just before the bits-per-sample field, so the sample width can't be known.
    WavSpec shortFmt { .channels = 2, .fmtSize = 14, .samples = s };
    // No samples are set, which leaves a data chunk of length zero. That counts as unreadable, not
    // as an empty sample.
    WavSpec emptyData { .channels = 2 };
    WavSpec threeChannels { .channels = 3, .samples = test::testSignal(10, 3) };
    Bytes riffPastEnd = good;
    riffPastEnd[4] = 0xFF; // RIFF size far beyond the file: still found to the end of the file
    Bytes chunkPastEnd
        = test::buildWav({ .channels = 2, .chunksBeforeFmt = { { "JUNK", Bytes(8, 0) } } });
    // The JUNK header starts at 12 and its little-endian size at 16. These two bytes turn the size
    // from 8 into 0xFFF0 = 65520, so the next chunk would lie far behind the end of the file.
    chunkPastEnd[12 + 4] = 0xF0; // JUNK claims more than the file holds, hiding 'fmt '
    chunkPastEnd[12 + 5] = 0xFF;
    AiffSpec offsetBeyond { .channels = 1, .samples = test::testSignal(4, 1) };
    offsetBeyond.declaredSsndSize = 12;
    offsetBeyond.ssndOffset = 0;
    // The offset is patched into the finished bytes. AIFF numbers are big-endian, so the field's
    // fourth byte is its lowest and the offset becomes 200, while the chunk declares 12 bytes in
    // total.
    Bytes ssndOffsetBeyond = test::buildAiff(offsetBeyond);
    // The SSND offset field: after FORM header (12), COMM chunk (8 + 18), SSND header (8).
    ssndOffsetBeyond[12 + 26 + 8 + 3] = 200;

    // NotPcm16 is for files whose header was understood but whose width, encoding or channel count
    // is not supported; damaged files, and files whose content doesn't match their extension, are
    // Unreadable. truncated.wav stops at byte 30, inside the format chunk. In wrapping-size.wav
    // the size 0xFFFFFFF8 plus the 8-byte header is exactly 2^32, which is 0 in 32 bits.
    const struct {
        const char* name;
        Bytes file;
        ProbeResult::Code code;
    } cases[] = {
        { "riff-past-end.wav", riffPastEnd, ProbeResult::Accepted },
        { "truncated.wav", Bytes(good.begin(), good.begin() + 30), ProbeResult::Unreadable },
        { "chunk-past-end.wav", chunkPastEnd, ProbeResult::Unreadable },
        { "short-fmt.wav", test::buildWav(shortFmt), ProbeResult::Unreadable },
        { "empty-data.wav", test::buildWav(emptyData), ProbeResult::Unreadable },
        { "no-riff.wav", Bytes { 'R', 'I', 'F' }, ProbeResult::Unreadable },
        { "aiff-named.wav", test::buildAiff({ .samples = s }), ProbeResult::Unreadable },
        { "8bit.wav", test::buildWav({ .channels = 1, .bits = 8, .rawData = Bytes(10, 0x80) }),
            ProbeResult::NotPcm16 },
        { "24bit.wav", test::buildWav({ .channels = 1, .bits = 24, .rawData = Bytes(12, 1) }),
            ProbeResult::NotPcm16 },
        { "float.wav",
            test::buildWav({ .channels = 1, .bits = 32, .formatTag = 3, .rawData = Bytes(16, 0) }),
            ProbeResult::NotPcm16 },
        { "three-channels.wav", test::buildWav(threeChannels), ProbeResult::NotPcm16 },
        { "aifc.aif", test::buildAiff({ .formType = "AIFC", .samples = s }),
            ProbeResult::Unreadable },
        { "8bit.aif", test::buildAiff({ .channels = 1, .bits = 8, .samples = s }),
            ProbeResult::NotPcm16 },
        { "no-comm.aif", test::buildAiff({ .samples = s, .omitComm = true }),
            ProbeResult::Unreadable },
        { "no-ssnd.aif", test::buildAiff({ .samples = s, .omitSsnd = true }),
            ProbeResult::Unreadable },
        { "short-comm.aif", test::buildAiff({ .samples = s, .commSize = 16 }),
            ProbeResult::Unreadable },
        { "ssnd-offset-beyond.aif", ssndOffsetBeyond, ProbeResult::Unreadable },
        { "wav-named.aif", good, ProbeResult::Unreadable },
        { "empty.wav", Bytes {}, ProbeResult::Unreadable },
        // A chunk size that wraps a 32-bit offset back onto itself must not loop forever.
        { "wrapping-size.wav",
            Bytes { 'R', 'I', 'F', 'F', 0xF8, 0xFF, 0xFF, 0xFF, 'A', 'V', 'I', ' ' },
            ProbeResult::Unreadable },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file(c.name);
        test::writeBytes(path, c.file);
        const ProbeResult probe = probeWaveFile(path);
        EXPECT_EQ(probe.code, c.code);
        // A refused file, even an empty one, still exists. This keeps the message for a damaged
        // file apart from the one for a missing file.
        EXPECT_TRUE(probe.exists);
        if (c.code == ProbeResult::NotPcm16) {
            EXPECT_EQ(probe.message(), kUnrecognisedTypeMessage);
        }
        if (c.code == ProbeResult::Unreadable) {
            EXPECT_EQ(probe.message(), kUnableToLoadMessage);
            SampleDocument doc;
            // A failed load must leave no half-filled document behind: no document is present and
            // the buffer has no data.
            EXPECT_THROW(loadDocument(doc, path, false, true), LoadError);
            EXPECT_FALSE(doc.documentPresent);
            EXPECT_EQ(doc.dataLength(), 0u);
        }
    }
}

TEST(WaveReader, MissingDirectoryAndUnreadableFiles)
{
    test::ScratchDir dir;
    // The path is made but nothing is written to it, so the probe finds no file.
    ProbeResult missing = probeWaveFile(dir.file("gone.wav"));
    EXPECT_FALSE(missing.exists);
    EXPECT_EQ(missing.message(), kFileNotFoundMessage);
    // A folder can be there and still not be a sound file, so it is unreadable.
    EXPECT_EQ(probeWaveFile(dir.path()).code, ProbeResult::Unreadable);
    const std::string locked = dir.file("locked.wav");
    test::writeBytes(locked, test::buildWav({ .channels = 1, .samples = test::testSignal(8, 1) }));
    ::chmod(locked.c_str(), 0444);
    // Mode 0444 takes away the right to write but not to read: the file is accepted and merely
    // flagged. The last probe, after the mode is restored, shows that the flag is looked up again
    // on each call.
    const ProbeResult ro = probeWaveFile(locked);
    EXPECT_EQ(ro.code, ProbeResult::Accepted);
    EXPECT_TRUE(ro.readOnly);
    ::chmod(locked.c_str(), 0644);
    EXPECT_FALSE(probeWaveFile(locked).readOnly);
}

TEST(WaveReader, AiffRateAndRoundTripOfTheWrittenHeader)
{
    test::ScratchDir dir;
    const std::string path = dir.file("r.aif");
    test::writeBytes(path,
        test::buildAiff({ .channels = 1, .rate = 22050.4, .samples = test::testSignal(8, 1) }));
    // The fractional AIFF rate is rounded to a whole number of Hz: 22050.4 gives 22050. The next
    // file lies exactly halfway, where rounding up would give 44101.
    EXPECT_EQ(probeWaveFile(path).format.sampleRate, 22050u);
    test::writeBytes(path,
        test::buildAiff({ .channels = 1, .rate = 44100.5, .samples = test::testSignal(8, 1) }));
    EXPECT_EQ(probeWaveFile(path).format.sampleRate, 44100u) << "halves round to even";
}

} // namespace sw
