/*
 * Builds in memory the header bytes that precede the sample data of a WAV or AIFF file. wavHeader
 * and aiffHeader fill fixed arrays at known offsets, while deepWaveHeader appends field by field,
 * as its float forms carry extra chunks. The data length must be known beforehand, because the
 * outer size, the data chunk's size and the frame counts derive from it. trailingBytes enters only
 * the outer size, to cover what follows the samples.
 */
#include "document/WaveHeaders.h"

#include "util/ByteOrder.h"
#include "util/Extended80.h"

#include <cstring>

namespace sw {

std::array<std::uint8_t, kWavHeaderBytes> wavHeader(std::uint16_t channels, std::uint32_t rate,
    std::uint16_t bits, std::uint32_t dataBytes, std::uint32_t trailingBytes)
{
    std::array<std::uint8_t, kWavHeaderBytes> h {};
    std::uint8_t* p = h.data();
    std::memcpy(p, "RIFF", 4);
    // The outer size leaves out its own id and size field, so 36 of the 44 header bytes count:
    // 1000 data bytes with nothing trailing give 1036.
    writeLE32(p + 4, dataBytes + 36 + trailingBytes);
    std::memcpy(p + 8, "WAVEfmt ", 8);
    writeLE32(p + 16, 16);
    writeLE16(p + 20, 1);
    writeLE16(p + 22, channels);
    writeLE32(p + 24, rate);
    // Stereo at 44100 Hz and 16 bits gives 176400 bytes a second here and 4 bytes a frame below.
    writeLE32(p + 28, channels * rate * (bits / 8u));
    writeLE16(p + 32, static_cast<std::uint16_t>(channels * (bits / 8u)));
    writeLE16(p + 34, bits);
    std::memcpy(p + 36, "data", 4);
    writeLE32(p + 40, dataBytes);
    return h;
}

std::array<std::uint8_t, kAiffHeaderBytes> aiffHeader(std::uint16_t channels, std::uint32_t rate,
    std::uint16_t bits, std::uint32_t dataBytes, std::uint32_t trailingBytes)
{
    std::array<std::uint8_t, kAiffHeaderBytes> h {};
    std::uint8_t* p = h.data();
    std::memcpy(p, "FORM", 4);
    // 46 is the 54-byte header less the "FORM" id and this size field.
    writeBE32(p + 4, dataBytes + 46 + trailingBytes);
    std::memcpy(p + 8, "AIFFCOMM", 8);
    writeBE32(p + 16, 18);
    writeBE16(p + 20, channels);
    // AIFF stores the frame count: 1000 bytes of 16-bit stereo are 250 frames. The divisor must
    // not be 0, so there has to be a channel and at least 8 bits.
    writeBE32(p + 22, dataBytes / (channels * (bits / 8u)));
    writeBE16(p + 26, bits);
    const Extended80 r = doubleToExtended80(static_cast<double>(rate));
    std::memcpy(p + 28, r.data(), r.size());
    std::memcpy(p + 38, "SSND", 4);
    // The sound chunk's size includes its offset and block size fields, 4 bytes each, ahead of the
    // samples.
    writeBE32(p + 42, dataBytes + 8);
    // offset and block size stay 0
    return h;
}

unsigned sampleBytes(SampleDepth depth)
{
    return depth == SampleDepth::Pcm16 ? 2u : depth == SampleDepth::Pcm24 ? 3u : 4u;
}

namespace {
    void append(std::vector<std::uint8_t>& h, const char* tag)
    {
        // Copies exactly four characters, leaving out the terminating null, so a tag must have at
        // least four.
        h.insert(h.end(), tag, tag + 4);
    }

    void appendLE(std::vector<std::uint8_t>& h, std::uint32_t v, int bytes)
    {
        // Lowest byte first: 0xFFFE in 2 bytes becomes FE FF. At most 4 bytes may be asked for, as
        // a shift by 32 is undefined for this type; the same goes for appendBE.
        for (int i = 0; i < bytes; ++i)
            h.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }

    void appendBE(std::vector<std::uint8_t>& h, std::uint32_t v, int bytes)
    {
        for (int i = bytes - 1; i >= 0; --i)
            h.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }

    std::vector<std::uint8_t> extensibleWav(std::uint16_t channels, std::uint32_t rate,
        SampleDepth depth, std::uint32_t dataBytes, std::uint32_t trailingBytes)
    {
        const bool isFloat = depth == SampleDepth::Float32;
        const unsigned width = sampleBytes(depth);
        const std::uint32_t frames = dataBytes / (channels * width);
        // The RIFF start, the format chunk with its header, the fact chunk for float and the data
        // header: 68 bytes, or 80 for float.
        const std::uint32_t chunks = 12 + 48 + (isFloat ? 12 : 0) + 8;
        std::vector<std::uint8_t> h;
        h.reserve(chunks);
        append(h, "RIFF");
        // An odd data length adds its pad byte here but not to the data chunk's own size: 3 bytes
        // of 24-bit mono give 60 + 3 + 1 = 64.
        appendLE(h, chunks - 8 + dataBytes + (dataBytes & 1) + trailingBytes, 4);
        append(h, "WAVE");
        append(h, "fmt ");
        // 16 basic bytes, the 2-byte extension size and the 22 bytes of the extension.
        appendLE(h, 40, 4);
        appendLE(h, 0xFFFE, 2);
        appendLE(h, channels, 2);
        appendLE(h, rate, 4);
        appendLE(h, rate * channels * width, 4);
        appendLE(h, channels * width, 2);
        appendLE(h, 8 * width, 2);
        appendLE(h, 22, 2);
        appendLE(h, 8 * width, 2); // valid bits: every bit of the container
        appendLE(h, channels == 2 ? 0x3 : 0x4, 4); // front left and right, or front centre
        // The sub-format: the format code in the GUID that extends the old codes.
        appendLE(h, isFloat ? 3 : 1, 4);
        static constexpr std::uint8_t kGuidTail[12]
            = { 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71 };
        h.insert(h.end(), std::begin(kGuidTail), std::end(kGuidTail));
        if (isFloat) {
            append(h, "fact");
            appendLE(h, 4, 4);
            appendLE(h, frames, 4);
        }
        append(h, "data");
        appendLE(h, dataBytes, 4);
        return h;
    }

    std::vector<std::uint8_t> deepAiff(std::uint16_t channels, std::uint32_t rate,
        SampleDepth depth, std::uint32_t dataBytes, std::uint32_t trailingBytes)
    {
        const bool isFloat = depth == SampleDepth::Float32;
        const unsigned width = sampleBytes(depth);
        // The AIFF-C name of the encoding, a Pascal string padded to an even length.
        static constexpr char kFloatName[] = "\x15"
                                             "32-bit floating point";
        // Drops the literal's terminating null: the length byte and 21 characters make 22, already
        // even. The literal is in two parts so that the digits "32" are not read as part of the
        // hex escape.
        const std::uint32_t nameBytes = isFloat ? sizeof kFloatName - 1 : 0;
        const std::uint32_t commBytes = 18 + (isFloat ? 4 + nameBytes : 0);
        // Gives 54 bytes for integer samples. Float adds the version chunk and a 44-byte COMM
        // instead of 18, for 92.
        const std::uint32_t chunks = 12 + (isFloat ? 12 : 0) + 8 + commBytes + 16;
        std::vector<std::uint8_t> h;
        h.reserve(chunks);
        append(h, "FORM");
        appendBE(h, chunks - 8 + dataBytes + (dataBytes & 1) + trailingBytes, 4);
        append(h, isFloat ? "AIFC" : "AIFF");
        // Only the AIFF-C form carries a version chunk; integer samples stay plain AIFF.
        if (isFloat) {
            append(h, "FVER");
            appendBE(h, 4, 4);
            appendBE(h, 0xA2805140, 4); // the one AIFF-C version
        }
        append(h, "COMM");
        appendBE(h, commBytes, 4);
        appendBE(h, channels, 2);
        appendBE(h, dataBytes / (channels * width), 4);
        appendBE(h, 8 * width, 2);
        const Extended80 r = doubleToExtended80(static_cast<double>(rate));
        h.insert(h.end(), r.begin(), r.end());
        // These fields extend COMM, so they must follow the rate directly and match the length
        // already written in commBytes.
        if (isFloat) {
            append(h, "fl32");
            h.insert(h.end(), kFloatName, kFloatName + nameBytes);
        }
        append(h, "SSND");
        appendBE(h, dataBytes + 8, 4);
        appendBE(h, 0, 4); // offset
        appendBE(h, 0, 4); // block size
        return h;
    }
} // namespace

std::vector<std::uint8_t> deepWaveHeader(bool aiff, std::uint16_t channels, std::uint32_t rate,
    SampleDepth depth, std::uint32_t dataBytes, std::uint32_t trailingBytes)
{
    return aiff ? deepAiff(channels, rate, depth, dataBytes, trailingBytes)
                : extensibleWav(channels, rate, depth, dataBytes, trailingBytes);
}

} // namespace sw
