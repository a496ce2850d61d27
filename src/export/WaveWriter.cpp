/*
 * Writes stretches of the document's samples as WAV or AIFF files, at 16 bits from the document's
 * buffer or at 24 bits or float from the source's frames. After beginSave() has cleared the state
 * of the previous command, writeSampleFile() checks the length and then either enters the file in
 * the plan or writes header, samples, pad byte and trailer through a SafeFileWriter. Both depths
 * read through the one shared segment reader, which prepareSegment() sets up afresh per segment.
 * Inside a file set, finished files wait in m_pending until commitFileSet() puts them in place.
 * Failures there end up in m_saveError and m_lastError, not with the caller as exceptions.
 */
#include "export/WaveWriter.h"

#include "document/WaveHeaders.h"
#include "export/SaveNames.h"
#include "util/ByteOrder.h"
#include "util/FileSetCommit.h"
#include "util/OutputPlan.h"
#include "util/SafeFileWriter.h"
#include "util/TargetLock.h"
#include "util/ThreadPool.h"

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace sw {

namespace {
    using PackSamples = void (*)(std::span<const double>, std::uint8_t*);

    constexpr double kLeast24 = -8388608.0;
    constexpr double kMost24 = 8388607.0;

    // Rounds halves to even (as nearbyint in the program's one rounding mode) for values below
    // 2^51 in magnitude, which the clamp before it ensures.
    std::int32_t roundedInteger(double v)
    {
        // The sum lands between 2^52 and 2^53, where doubles are exactly 1 apart, so the addition
        // itself rounds, and the low 32 bits of the result are the integer in two's complement.
        // 2.5 gives 2, and -1.0 leaves FFFFFFFF, which is -1.
        constexpr double kShift = 6755399441055744.0; // 1.5 x 2^52
        return static_cast<std::int32_t>(std::bit_cast<std::uint64_t>(v + kShift));
    }

    // One four-byte store, whose last byte the next sample overwrites.
    template <bool BigEndian> void store24(std::uint8_t* out, std::uint32_t bits)
    {
        // The shift drops the sign-extension byte and the swap puts the highest remaining byte
        // first: 0x123456 becomes 0x12345600, then the bytes 12 34 56 00. Little-endian stores 56
        // 34 12 00. Either way the byte to be overwritten comes last.
        std::uint32_t word = BigEndian ? swap32(bits << 8) : bits; // in little-endian order
        if constexpr (std::endian::native != std::endian::little)
            word = swap32(word);
        std::memcpy(out, &word, 4);
    }

    // Each sample is stored as four bytes whose last the next sample overwrites, so out needs
    // one byte to spare after the samples.
    template <bool BigEndian> void packPcm24(std::span<const double> values, std::uint8_t* out)
    {
        std::size_t i = 0;
#if defined(__x86_64__)
        // Two at a time, converted in the same rounding mode.
        const __m128d least = _mm_set1_pd(kLeast24);
        const __m128d most = _mm_set1_pd(kMost24);
        for (; i + 2 <= values.size(); i += 2) {
            // The clamp has to precede the conversion, which yields 0x80000000 for values outside
            // the 32-bit range. The load is the unaligned one because a span of doubles need not
            // start on 16 bytes.
            const __m128d v = _mm_min_pd(_mm_max_pd(_mm_loadu_pd(values.data() + i), least), most);
            // Both converted integers sit in the low 64 bits, the earlier sample in the lower
            // half, so they are stored in that order.
            const auto pair = static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_cvtpd_epi32(v)));
            store24<BigEndian>(out, static_cast<std::uint32_t>(pair));
            store24<BigEndian>(out + 3, static_cast<std::uint32_t>(pair >> 32));
            out += 6;
        }
#endif
        // Continues at the i the paired loop reached: on x86-64 that leaves at most one value,
        // elsewhere all of them.
        for (; i < values.size(); ++i) {
            const double v = std::clamp(values[i], kLeast24, kMost24);
            store24<BigEndian>(out, static_cast<std::uint32_t>(roundedInteger(v)));
            out += 3;
        }
    }

    template <bool BigEndian> void packFloat32(std::span<const double> values, std::uint8_t* out)
    {
        for (const double v : values) {
            // There is no clamp here, unlike at 24 bits: a value beyond full scale is kept, as
            // float can hold it.
            const auto bits = std::bit_cast<std::uint32_t>(static_cast<float>(v));
            if constexpr (BigEndian)
                writeBE32(out, bits);
            else
                writeLE32(out, bits);
            out += 4;
        }
    }

    // Chosen once per segment, so that the loops over the samples need not test depth or byte
    // order. Any depth but Float32 gets the 24-bit packer, so Pcm16 must be handled before the
    // call, as streamSamples() does.
    PackSamples packerFor(SampleDepth depth, bool bigEndian)
    {
        if (depth == SampleDepth::Float32)
            return bigEndian ? packFloat32<true> : packFloat32<false>;
        return bigEndian ? packPcm24<true> : packPcm24<false>;
    }
} // namespace

WaveWriter::WaveWriter(
    SampleDocument& document, SegmentReader& smoother, const KeyMapping& keyMapping)
    : m_doc(document)
    , m_smoother(smoother)
    , m_keyMapping(keyMapping)
{
}

// Defined here because the header only declares SafeFileWriter and TargetLock, and the unique_ptr
// members need the whole types to delete them.
WaveWriter::~WaveWriter() = default;

void WaveWriter::beginFileSet(const std::string& setName)
{
    m_pending.clear();
    m_fileSet = true;
    // A planned set writes nothing, so it takes no lock.
    if (m_plan)
        return;
    try {
        m_setLock = std::make_unique<TargetLock>(setName);
    } catch (const std::exception& e) {
        // With the flag set, writeSampleFile() skips every file of the set and commitFileSet()
        // puts none in place.
        m_saveError = true;
        m_lastError = e.what();
    }
}

void WaveWriter::commitFileSet()
{
    m_fileSet = false;
    // Files not renamed remove their temporary files as they go.
    const auto pending = std::move(m_pending);
    // A moved-from vector is only promised to be valid, not empty.
    m_pending.clear();
    // Held in a local, the lock lasts through the commit and is released on every way out.
    const auto lock = std::move(m_setLock);
    if (m_saveError || pending.empty())
        return;
    FileSetCommit set;
    for (const auto& file : pending)
        set.add(*file);
    try {
        set.commit();
    } catch (const std::exception& e) {
        m_saveError = true;
        m_lastError = e.what();
        return;
    }
    // Reached only after the whole set is in place, so writtenFiles() never names a file still
    // under its temporary name.
    for (const auto& file : pending)
        m_written.push_back(file->path());
}

void WaveWriter::beginSave(SaveCommand command, const std::string& chosenName)
{
    // The plan and the depth are not reset here; they last across commands until their own setters
    // change them.
    m_extension = command == SaveCommand::Save ? ".wav" : chosenExtension(chosenName);
    m_smoothingLevel
        = command == SaveCommand::SaveSegmentsInLoop ? m_keyMapping.effectiveSmoothingLevel() : 0;
    m_saveError = false;
    m_lastError.clear();
    m_written.clear();
    m_pending.clear();
    m_fileSet = false;
    m_doc.busy = true;
}

std::uint32_t WaveWriter::smoothedLength(std::uint32_t n) const
{
    // The same two smoothing settings go to the reader in prepareSegment(). They must not change
    // between making a header and streaming its samples, or the sizes in the header would not
    // match the data.
    return SegmentReader::outputLengthFor(n, m_keyMapping.smoothEndPoints(), m_smoothingLevel);
}

void WaveWriter::prepareSegment(
    std::uint32_t sourceOffset, std::uint32_t byteLength, int outputChannels, bool swapBytes)
{
    SegmentReader::Settings& s = m_smoother.settings();
    // The reader is shared, so settings left from its last use are wiped first.
    s = SegmentReader::Settings {};
    s.start = sourceOffset;
    s.length = byteLength;
    s.outputChannels = outputChannels == 2 ? 2 : 1;
    // With a step of 2, sourceOffset also picks the channel: an offset on a frame reads the left
    // samples, one 2 bytes further the right ones.
    s.sourceStep = m_doc.stereo() && s.outputChannels == 1 ? 2 : 1;
    s.swapBytes = swapBytes;
    s.smoothingOn = m_keyMapping.smoothEndPoints();
    s.smoothingLevel = m_smoothingLevel;
    s.blockSize = SegmentReader::kMaxBlockSize;
    // The pointer is fetched anew for each segment because resizing the buffer can move its
    // storage.
    m_smoother.setSourceA({ m_doc.buffer.data(), m_doc.dataLength() });
    m_smoother.prepare();
}

void WaveWriter::streamSegment(std::uint32_t sourceOffset, std::uint32_t byteLength,
    int outputChannels, bool swapBytes,
    const std::function<void(std::span<const std::uint8_t>)>& sink)
{
    prepareSegment(sourceOffset, byteLength, outputChannels, swapBytes);
    // A segment without output never calls the sink.
    while (m_smoother.remaining() > 0)
        sink(m_smoother.nextBlock());
}

void WaveWriter::setDepth(SampleDepth depth)
{
    m_depth = depth;
    // The cached frames depend on the source and not on the depth, so a change between 24 bits and
    // float keeps them; only the return to 16 bits frees them.
    if (depth == SampleDepth::Pcm16) {
        m_framesOf.reset();
        m_sourceFrames = {};
    }
}

const SourceFrames& WaveWriter::sourceFrames()
{
    if (const auto refusal = deepOutputRefusal(m_doc, m_depth))
        throw FileError(*refusal);
    const SourceAudio& source = *m_doc.source;
    // Size and modification time count along with the path, so a source file rewritten under the
    // same name is read again.
    if (!m_framesOf || m_framesOf->path != source.path || m_framesOf->size != source.size
        || m_framesOf->modifiedNs != source.modifiedNs) {
        // The key goes before the frames do: if reading throws, no key is left that would vouch
        // for empty frames. It also frees the old frames before the new ones are loaded.
        m_framesOf.reset();
        m_sourceFrames = {};
        try {
            m_sourceFrames = readSourceFrames(source, ThreadPool::shared());
        } catch (const std::exception& e) {
            throw FileError(e.what());
        }
        m_framesOf = source;
    }
    return m_sourceFrames;
}

std::vector<std::uint8_t> WaveWriter::fileHeader(
    bool aiff, int outputChannels, std::uint32_t byteLength, std::uint32_t trailingBytes)
{
    const auto channels = static_cast<std::uint16_t>(outputChannels == 2 ? 2 : 1);
    const std::uint32_t length = smoothedLength(byteLength);
    const std::uint32_t rate = m_doc.format.sampleRate;
    if (m_depth != SampleDepth::Pcm16) {
        // smoothedLength() counts 16-bit bytes, so half of it is the number of samples: 6 bytes
        // are 3 samples, or 9 bytes at 24 bits. The product is formed in 64 bits because float
        // doubles the length.
        const std::uint64_t bytes = std::uint64_t(length / 2) * sampleBytes(m_depth);
        return deepWaveHeader(
            aiff, channels, rate, m_depth, static_cast<std::uint32_t>(bytes), trailingBytes);
    }
    const std::uint16_t bits = m_doc.format.bitsPerSample;
    if (aiff) {
        const auto header = aiffHeader(channels, rate, bits, length, trailingBytes);
        return { header.begin(), header.end() };
    }
    const auto header = wavHeader(channels, rate, bits, length, trailingBytes);
    return { header.begin(), header.end() };
}

std::uint64_t WaveWriter::fileSize(
    bool aiff, int outputChannels, std::uint32_t byteLength, std::uint32_t trailingBytes)
{
    const std::uint32_t length = smoothedLength(byteLength);
    if (m_depth == SampleDepth::Pcm16)
        return (aiff ? kAiffHeaderBytes : kWavHeaderBytes) + std::uint64_t(length) + trailingBytes;
    const std::uint64_t bytes = std::uint64_t(length / 2) * sampleBytes(m_depth);
    // The deeper samples may pass what the chunk sizes can count.
    if (bytes + 128 > UINT32_MAX)
        throw FileError(std::string("The ") + sampleDepthText(m_depth)
            + " samples would pass the 4 GB a WAV or AIFF file can hold");
    // bytes & 1 counts the pad byte streamOutput() adds: 9 bytes of samples take 10 in the file.
    return fileHeader(aiff, outputChannels, byteLength).size() + bytes + (bytes & 1)
        + trailingBytes;
}

void WaveWriter::streamOutput(std::uint32_t sourceOffset, std::uint32_t byteLength,
    int outputChannels, bool bigEndian,
    const std::function<void(std::span<const std::uint8_t>)>& sink)
{
    std::uint64_t written = 0;
    streamSamples(sourceOffset, byteLength, outputChannels, bigEndian,
        [&sink, &written](std::span<const std::uint8_t> block) {
            // Counted over all blocks, since a single block may be odd while the total is even.
            written += block.size();
            sink(block);
        });
    if (written & 1) {
        static constexpr std::uint8_t kPad = 0;
        sink({ &kPad, 1 });
    }
}

void WaveWriter::streamSamples(std::uint32_t sourceOffset, std::uint32_t byteLength,
    int outputChannels, bool bigEndian,
    const std::function<void(std::span<const std::uint8_t>)>& sink)
{
    if (m_depth == SampleDepth::Pcm16) {
        streamSegment(sourceOffset, byteLength, outputChannels, bigEndian, sink);
        return;
    }
    const SourceFrames& frames = sourceFrames();
    const unsigned width = sampleBytes(m_depth);
    const PackSamples pack = packerFor(m_depth, bigEndian);
    // The layout (the peaks of the smoothing included) comes from the 16-bit copy, whose
    // samples stand at the same places; only the values are the source's, rounded here.
    m_smoother.setDeepSource(frames.samples());
    // No swapping by the reader here, as the packer sets the byte order. The deep source is
    // already in place when this calls prepare().
    prepareSegment(sourceOffset, byteLength, outputChannels, false);
    while (m_smoother.remaining() > 0) {
        const std::span<const double> values = m_smoother.nextDeepBlock();
        // The extra byte takes the end of the last four-byte store: four 24-bit samples fill bytes
        // 0 to 11, but the fourth store reaches byte 12. It is not passed to the sink.
        m_deepBlock.resize(values.size() * width + 1);
        pack(values, m_deepBlock.data());
        sink({ m_deepBlock.data(), values.size() * width });
    }
    m_smoother.setDeepSource({});
}

// writeSampleFile() passes the length in 16-bit bytes at every depth. For 16-bit stereo the least
// accepted is 4 bytes, one frame.
void WaveWriter::checkDataLength(
    const std::string& path, std::uint64_t length, int outputChannels) const
{
    // The reader takes at most 2^31 - 1 bytes of sample data; a longer file (a long
    // document grown by smoothing) would be one this program could never open again.
    if (length > kMaxWaveDataLength)
        throw FileError("Cannot write " + path + ": its sample data would pass "
            + std::to_string(kMaxWaveDataLength)
            + " bytes, more than a WAV or AIFF "
              "file of this program may hold");
    // Nor does it open a file without one frame, such as two points on the same frame give.
    if (length < static_cast<std::uint64_t>(outputChannels) * (m_doc.format.bitsPerSample / 8u))
        throw FileError("Cannot write " + path + ": it would hold no sample data");
}

void WaveWriter::writeSampleFile(const std::string& path, std::uint32_t sourceOffset,
    std::uint32_t byteLength, int outputChannels, const std::vector<std::uint8_t>& trailer)
{
    // Outside a set each file is still tried after an earlier one failed.
    if (m_fileSet && m_saveError)
        return;
    const bool aiff = isAiffName(path);
    const std::uint16_t channels = outputChannels == 2 ? 2 : 1;
    const std::uint32_t length = smoothedLength(byteLength);
    // The trailer cannot overflow the form's 32-bit size: the data stays below 2^31 (3 x 2^30
    // at 24 bits, and fileSize refuses what passes 4 GB) and the chunks after it are kept to a
    // few megabytes.
    const auto trailing = static_cast<std::uint32_t>(trailer.size());
    try {
        checkDataLength(path, length, channels);
        if (m_depth != SampleDepth::Pcm16) {
            // sourceFrames() asks the same, but only while streaming. Asked here, a refusal comes
            // before a temporary file is opened, and also reaches planned files, which are never
            // streamed.
            if (const auto refusal = deepOutputRefusal(m_doc, m_depth))
                throw FileError(*refusal);
        }
        if (m_plan) {
            m_plan->addFile(path, fileSize(aiff, channels, byteLength, trailing));
            return;
        }
        auto out = std::make_unique<SafeFileWriter>(path);
        const auto header = fileHeader(aiff, channels, byteLength, trailing);
        out->write(header.data(), header.size());
        streamOutput(
            sourceOffset, byteLength, channels, aiff, [&out](std::span<const std::uint8_t> block) {
                out->write(block.data(), block.size());
            });
        // Comes after the pad byte, so the trailer's first chunk starts at an even place.
        out->write(trailer.data(), trailer.size());
        if (m_fileSet) {
            // The file is complete but keeps its temporary name; m_written gets it in
            // commitFileSet().
            out->finish();
            m_pending.push_back(std::move(out));
        } else {
            out->commit();
            m_written.push_back(path);
        }
    } catch (const std::exception& e) {
        // The first failure is the one to name.
        if (!m_saveError)
            m_lastError = e.what();
        m_saveError = true;
    }
}

} // namespace sw
