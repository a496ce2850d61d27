#include "document/AudioImporter.h"

#include "document/DataChunkExtent.h"
#include "document/ImportMessages.h"
#include "document/ImportSource.h"
#include "document/LoadMessages.h"
#include "document/OggPageCheck.h"
#include "document/SampleBuffer.h"
#include "document/SoundFile.h"
#include "document/TpdfQuantiser.h"
#include "document/WaveFormat.h"
#include "util/ThreadPool.h"

#include <sndfile.h>

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

namespace sw {

namespace {
    constexpr std::uint64_t kMaxDataBytes = INT32_MAX;
    constexpr sf_count_t kChunkFrames = 8192;
    // Chunks per part of the pool's work in the conversion of packed 24-bit data.
    constexpr std::size_t kLeastChunksPerPart = 4;
    // A first guess of the copy's size from a declared length is believed only this far
    // beyond the file's own size; past it the copy grows as it is decoded.
    constexpr std::uint64_t kTrustedExpansion = 64;

    std::string decoderMessage(const char* text)
    {
        return kImportDecoderMessage + std::string(text);
    }

    bool isAifc(ImportSource& source)
    {
        // An AIFF file opens with a four-byte id and a four-byte size, so its form type stands at
        // byte 8. A short read counts as plain AIFF.
        char form[4] {};
        return source.readAt(8, form, 4) == 4 && std::memcmp(form, "AIFC", 4) == 0;
    }

    std::string containerName(SoundFile& file, ImportSource& source)
    {
        // The extensible header is still called WAV here; describe records the difference in
        // extensibleHeader.
        switch (file.info().format & SF_FORMAT_TYPEMASK) {
        case SF_FORMAT_WAV:
        case SF_FORMAT_WAVEX:
            return "WAV";
        case SF_FORMAT_AIFF:
            return isAifc(source) ? "AIFF-C" : "AIFF";
        case SF_FORMAT_W64:
            return "Wave64";
        case SF_FORMAT_OGG:
            return "Ogg";
        default:
            return file.formatName(file.info().format & SF_FORMAT_TYPEMASK);
        }
    }

    std::string encodingName(SoundFile& file)
    {
        switch (file.info().format & SF_FORMAT_SUBMASK) {
        case SF_FORMAT_PCM_S8:
        case SF_FORMAT_PCM_U8:
            return "8-bit";
        case SF_FORMAT_PCM_16:
            return "16-bit";
        case SF_FORMAT_PCM_24:
            return "24-bit";
        case SF_FORMAT_PCM_32:
            return "32-bit";
        case SF_FORMAT_FLOAT:
            return "32-bit float";
        case SF_FORMAT_DOUBLE:
            return "64-bit float";
        case SF_FORMAT_MPEG_LAYER_III:
            return "MP3";
        default:
            return file.formatName(file.info().format & SF_FORMAT_SUBMASK);
        }
    }

    // How the samples reach 16 bits. Packed24 reads 24-bit PCM of an uncompressed container
    // as its raw bytes: the decoder's own widening to 32 bits costs more than the dither.
    enum class Path { Exact, Integer, Packed24, Float };

    Path pathOf(int format)
    {
        // Exact takes the decoder's 16-bit output untouched, so an encoding with finer samples
        // must not be listed there. Packed24 is not returned from here: Decoder::run chooses it in
        // place of Integer when the container allows.
        switch (format & SF_FORMAT_SUBMASK) {
        case SF_FORMAT_PCM_S8:
        case SF_FORMAT_PCM_U8:
        case SF_FORMAT_PCM_16:
        case SF_FORMAT_ULAW:
        case SF_FORMAT_ALAW:
        case SF_FORMAT_IMA_ADPCM:
        case SF_FORMAT_MS_ADPCM:
        case SF_FORMAT_GSM610:
        case SF_FORMAT_VOX_ADPCM:
        case SF_FORMAT_NMS_ADPCM_16:
        case SF_FORMAT_NMS_ADPCM_24:
        case SF_FORMAT_NMS_ADPCM_32:
        case SF_FORMAT_G721_32:
        case SF_FORMAT_G723_24:
        case SF_FORMAT_G723_40:
        case SF_FORMAT_DWVW_12:
        case SF_FORMAT_DWVW_16:
        case SF_FORMAT_DPCM_8:
        case SF_FORMAT_DPCM_16:
        case SF_FORMAT_ALAC_16:
            return Path::Exact;
        case SF_FORMAT_PCM_24:
        case SF_FORMAT_PCM_32:
        case SF_FORMAT_DWVW_24:
        case SF_FORMAT_DWVW_N:
        case SF_FORMAT_ALAC_20:
        case SF_FORMAT_ALAC_24:
        case SF_FORMAT_ALAC_32:
            return Path::Integer;
        default: // floating point and the lossy codecs, which decode to floating point
            return Path::Float;
        }
    }

    // Containers whose PCM data can be taken as plain consecutive samples. Both the raw 24-bit
    // reading and the losslessCopy mark depend on this.
    bool uncompressedContainer(int format)
    {
        switch (format & SF_FORMAT_TYPEMASK) {
        case SF_FORMAT_WAV:
        case SF_FORMAT_WAVEX:
        case SF_FORMAT_AIFF:
        case SF_FORMAT_W64:
        case SF_FORMAT_RF64:
        case SF_FORMAT_CAF:
            return true;
        default:
            return false;
        }
    }

    AudioDescription describe(SoundFile& file, ImportSource& source)
    {
        const SF_INFO& info = file.info();
        AudioDescription d;
        d.container = containerName(file, source);
        d.encoding = encodingName(file);
        d.extensibleHeader = (info.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_WAVEX;
        d.channels = info.channels;
        d.sampleRate = info.samplerate > 0 ? static_cast<std::uint32_t>(info.samplerate) : 0;
        if (const auto headerRate = aiffHeaderRate(source))
            d.sampleRate = *headerRate;
        d.frames = info.frames >= 0 && info.frames < SF_COUNT_MAX ? info.frames : -1;
        d.dataPastEnd = dataChunkRunsPastEnd(source);
        if ((info.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_OGG) {
            const OggPages pages = checkOggPages(source);
            d.dataPastEnd = d.dataPastEnd || pages == OggPages::Truncated;
            d.damaged = pages == OggPages::Damaged;
        }
        d.exact = pathOf(info.format) == Path::Exact;
        d.losslessCopy = (info.format & SF_FORMAT_SUBMASK) == SF_FORMAT_PCM_16
            && uncompressedContainer(info.format);
        switch (info.format & SF_FORMAT_SUBMASK) {
        case SF_FORMAT_PCM_24:
            d.depth = SampleDepth::Pcm24;
            break;
        case SF_FORMAT_FLOAT:
            d.depth = SampleDepth::Float32;
            break;
        default:
            break;
        }
        return d;
    }

    // Decodes chunk after chunk into the buffer, growing it as needed, up to the program's
    // data length.
    class Decoder {
    public:
        Decoder(SoundFile& file, SampleBuffer& buffer, std::uint64_t sourceSize, ThreadPool& pool)
            : m_file(file)
            , m_buffer(buffer)
            , m_pool(pool)
            , m_channels(static_cast<unsigned>(file.info().channels))
            , m_frameBytes(m_channels * 2u)
        {
            const std::int64_t declared = file.info().frames;
            std::uint64_t first = kChunkFrames * m_frameBytes;
            if (declared > 0 && declared < SF_COUNT_MAX) {
                first = std::min<std::uint64_t>(
                    std::uint64_t(declared) * m_frameBytes, sourceSize * kTrustedExpansion);
                first = std::min(std::max<std::uint64_t>(first, m_frameBytes), kMaxDataBytes);
            }
            m_buffer.resize(static_cast<std::uint32_t>(first));
            m_scratch.resize(std::size_t(kChunkFrames) * m_channels);
            m_fixed.resize(m_scratch.size());
            m_spare.resize(m_scratch.size());
        }

        // Returns the clipped samples.
        std::uint64_t run()
        {
            Path path = pathOf(m_file.info().format);
            if ((m_file.info().format & SF_FORMAT_SUBMASK) == SF_FORMAT_PCM_24
                && uncompressedContainer(m_file.info().format)) {
                path = Path::Packed24;
                const bool swapped
                    = sf_command(m_file.handle(), SFC_RAW_DATA_NEEDS_ENDSWAP, nullptr, 0) != 0;
                m_bigEndian = (std::endian::native == std::endian::little) == swapped;
                m_packed.resize(std::size_t(kChunkFrames) * m_channels * 3);
                convertPackedInParts();
            }
            if (path == Path::Float)
                sf_command(m_file.handle(), SFC_SET_NORM_FLOAT, nullptr, SF_TRUE);
            for (;;) {
                // Straight into the copy while it has room; once full (a file longer than it
                // declared, or one that declares nothing), through a spare chunk that grows it.
                const std::uint64_t used = m_frames * m_frameBytes;
                const std::uint64_t room = (m_buffer.length() - used) / m_frameBytes;
                std::int16_t* out = room > 0 ? m_buffer.samples() + used / 2 : m_spare.data();
                const auto want = static_cast<sf_count_t>(
                    room > 0 ? std::min<std::uint64_t>(room, kChunkFrames) : kChunkFrames);
                sf_count_t n = 0;
                if (path == Path::Exact) {
                    n = sf_readf_short(m_file.handle(), out, want);
                } else if (path == Path::Packed24) {
                    const sf_count_t got = sf_read_raw(
                        m_file.handle(), m_packed.data(), want * sf_count_t(m_channels) * 3);
                    n = got / (sf_count_t(m_channels) * 3);
                    unpack24(out, std::size_t(std::max<sf_count_t>(n, 0)) * m_channels);
                } else if (path == Path::Integer) {
                    n = sf_readf_int(m_file.handle(), ints(), want);
                    quantiseIntegers(out, std::size_t(std::max<sf_count_t>(n, 0)) * m_channels);
                } else {
                    n = sf_readf_float(m_file.handle(), floats(), want);
                    quantiseFloats(out, std::size_t(std::max<sf_count_t>(n, 0)) * m_channels);
                }
                if (n <= 0)
                    break;
                const std::uint64_t bytes = std::uint64_t(n) * m_frameBytes;
                if (used + bytes > kMaxDataBytes)
                    throw ImportError(kImportTooLongMessage);
                if (room == 0) {
                    const std::uint64_t grown = std::max<std::uint64_t>(used + bytes, 2 * used);
                    m_buffer.resizePreserving(
                        static_cast<std::uint32_t>(std::min<std::uint64_t>(grown, kMaxDataBytes)));
                    std::memcpy(m_buffer.data() + used, m_spare.data(), bytes);
                }
                m_frames += static_cast<std::uint64_t>(n);
            }
            m_buffer.resizePreserving(static_cast<std::uint32_t>(m_frames * m_frameBytes));
            return m_clipped;
        }

        std::uint64_t frames() const { return m_frames; }

    private:
        int* ints() { return reinterpret_cast<int*>(m_scratch.data()); }
        float* floats() { return reinterpret_cast<float*>(m_scratch.data()); }

        void quantiseIntegers(std::int16_t* out, std::size_t count)
        {
            // The decoder hands integers left-aligned in 32 bits; the 24 bits on top are
            // what the dither needs (anything finer lies far below it).
            std::int32_t* in = m_scratch.data();
            // The shift keeps the sign and leaves 16.8 fixed point, where 256 is one 16-bit step:
            // 0x00018000 becomes 384, or 1.5 steps.
            for (std::size_t i = 0; i < count; ++i)
                in[i] >>= 8;
            m_quantise(in, out, count);
        }

        void unpack24(std::int16_t* out, std::size_t count)
        {
            m_quantise.packed(m_packed.data(), m_bigEndian, out, count);
        }

        // The declared frames of packed 24-bit data, converted in parts over the pool: each
        // part reads its own chunks from the source, and each chunk is dithered from where
        // the sequence stands when the loop of run() comes to it, so the samples are those of
        // that loop. Leaves the decoder where it was when the data's place in the source
        // cannot be known, and the loop then converts it all.
        void convertPackedInParts()
        {
            const sf_count_t declared = m_file.info().frames;
            const std::uint64_t packedFrame = m_channels * 3u;
            if (declared <= 0 || declared >= SF_COUNT_MAX
                || m_buffer.length() != std::uint64_t(declared) * m_frameBytes)
                return;
            SNDFILE* handle = m_file.handle();
            if (sf_seek(handle, 0, SEEK_SET) != 0)
                return;
            const std::uint64_t dataStart = m_file.position();
            if (sf_seek(handle, declared, SEEK_SET) != declared
                || m_file.position() != dataStart + std::uint64_t(declared) * packedFrame) {
                sf_seek(handle, 0, SEEK_SET);
                return;
            }
            const auto frames = static_cast<std::uint64_t>(declared);
            const std::size_t chunks = (frames + kChunkFrames - 1) / kChunkFrames;
            const auto chunkFrames = [&](std::size_t c) {
                return std::min<std::uint64_t>(kChunkFrames, frames - c * kChunkFrames);
            };
            std::vector<TpdfQuantiser> starts;
            starts.reserve(chunks);
            for (std::size_t c = 0; c < chunks; ++c) {
                starts.push_back(m_quantise);
                m_quantise.skip(chunkFrames(c) * m_channels);
            }
            ImportSource& source = m_file.source();
            m_pool.forEach(chunks, m_pool.grainFor(chunks, kLeastChunksPerPart),
                [&](std::size_t begin, std::size_t end) {
                    std::vector<std::uint8_t> packed(kChunkFrames * packedFrame);
                    for (std::size_t c = begin; c < end; ++c) {
                        const std::size_t bytes = chunkFrames(c) * packedFrame;
                        const std::uint64_t first = c * std::uint64_t(kChunkFrames);
                        // A read that fails throws what the loop's would; a short one finds a
                        // file shorter than it declares, as the loop would.
                        if (source.readAt(dataStart + first * packedFrame, packed.data(), bytes)
                            != bytes)
                            throw ImportError(kImportTruncatedMessage);
                        starts[c].packed(packed.data(), m_bigEndian,
                            m_buffer.samples() + first * m_channels, chunkFrames(c) * m_channels);
                    }
                });
            m_frames = frames;
        }

        void quantiseFloats(std::int16_t* out, std::size_t count)
        {
            const float* in = floats();
            std::int32_t* fixed = m_fixed.data();
            for (std::size_t i = 0; i < count; ++i) {
                float x = in[i];
                // Written as a negated range test because a NaN fails every comparison and would
                // slip through a test for values outside.
                if (!(x >= -1.0f && x <= 1.0f)) {
                    // Beyond full scale, or not a number at all (which becomes silence).
                    ++m_clipped;
                    x = std::isnan(x) ? 0.0f : std::clamp(x, -1.0f, 1.0f);
                }
                // 8388608 is 32768 times 256, which takes full scale to 16.8 fixed point: 0.5
                // becomes 4194304, or 16384 steps.
                fixed[i] = static_cast<std::int32_t>(std::lrint(x * 8388608.0f));
            }
            m_quantise(fixed, out, count);
        }

        SoundFile& m_file;
        SampleBuffer& m_buffer;
        ThreadPool& m_pool;
        unsigned m_channels;
        // Bytes of one frame in the copy, two for each channel whatever the source's sample size.
        unsigned m_frameBytes;
        std::vector<std::int32_t> m_scratch; // int or float samples of one chunk
        std::vector<std::int32_t> m_fixed; // float samples of one chunk in 16.8 fixed point
        std::vector<std::int16_t> m_spare; // a chunk beyond the copy's current size
        std::vector<std::uint8_t> m_packed; // raw 24-bit samples of one chunk
        bool m_bigEndian = false;
        std::uint64_t m_frames = 0;
        std::uint64_t m_clipped = 0;
        TpdfQuantiser m_quantise;
    };

    // ints() and floats() reuse the 32-bit scratch storage, which needs both types to have that
    // size.
    static_assert(sizeof(int) == sizeof(std::int32_t) && sizeof(float) == sizeof(std::int32_t));
} // namespace

std::string AudioDescription::text() const
{
    // An encoding that starts with a digit goes before the container, as in 24-bit WAV; others
    // follow it, as in Ogg Vorbis. MP3 stands alone.
    const bool sized = !encoding.empty() && encoding[0] >= '0' && encoding[0] <= '9';
    if (!sized)
        return encoding == "MP3" ? encoding : container + " " + encoding;
    // The header form matters only where it is all that keeps the file from the reader.
    return encoding + " " + container + (extensibleHeader && losslessCopy ? " (extensible)" : "");
}

std::optional<std::string> conversionRefusal(const AudioDescription& d)
{
    if (d.channels > 2)
        return "This file has " + std::to_string(d.channels)
            + " channels;\r\nSlicewright works on mono and stereo samples.";
    // A rate the reader would call a damaged header is one here as well.
    const bool rateInRange
        = d.sampleRate >= WaveFormat::kMinRate && d.sampleRate <= WaveFormat::kMaxRate;
    if (d.channels < 1 || !rateInRange || d.frames == 0)
        return std::string(kUnableToLoadMessage);
    if (d.dataPastEnd)
        return std::string(kImportTruncatedMessage);
    if (d.damaged)
        return std::string(kImportDamagedMessage);
    if (d.frames > 0 && std::uint64_t(d.frames) * unsigned(d.channels) * 2u > kMaxDataBytes)
        return std::string(kImportTooLongMessage);
    return std::nullopt;
}

AudioDescription describeAudio(ImportSource& source)
{
    SoundFile file(source);
    return describe(file, source);
}

std::optional<AudioDescription> describeAudioFile(const std::string& path)
{
    try {
        FileImportSource source(path);
        return describeAudio(source);
    } catch (const ImportError&) {
        // Only ImportError means no description; other exceptions pass through to the caller.
        return std::nullopt;
    }
}

ImportResult importAudio(ImportSource& source, SampleBuffer& buffer)
{
    return importAudio(source, buffer, ThreadPool::shared());
}

ImportResult importAudio(ImportSource& source, SampleBuffer& buffer, ThreadPool& pool)
{
    buffer.clear();
    SoundFile file(source);
    ImportResult result;
    result.source = describe(file, source);
    if (const auto refusal = conversionRefusal(result.source))
        throw ImportError(*refusal);
    try {
        Decoder decoder(file, buffer, source.size(), pool);
        result.clippedSamples = decoder.run();
        if (file.readFailed())
            throw ImportError(kUnableToLoadMessage);
        if (result.source.frames > 0 && decoder.frames() < std::uint64_t(result.source.frames))
            throw ImportError(kImportTruncatedMessage);
        if (sf_error(file.handle()) != SF_ERR_NO_ERROR)
            throw ImportError(decoderMessage(sf_strerror(file.handle())));
        if (decoder.frames() == 0)
            throw ImportError(kUnableToLoadMessage);
    } catch (const std::bad_alloc&) {
        buffer.clear();
        throw ImportError(kImportOutOfMemoryMessage);
    } catch (...) {
        buffer.clear();
        throw;
    }
    result.format = WaveFormat::pcm16(
        static_cast<std::uint16_t>(result.source.channels), result.source.sampleRate);
    return result;
}

ImportResult importAudioFile(const std::string& path, SampleBuffer& buffer)
{
    // Cleared here as well, because opening the source can throw before importAudio is reached.
    buffer.clear();
    FileImportSource source(path);
    return importAudio(source, buffer);
}

} // namespace sw
