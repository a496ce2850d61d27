/*
 * Builds complete WAVE and AIFF files in memory from a spec, and moves raw bytes to and from disk.
 * Both builders finish the inner records first and the outer header last, because a size field
 * takes its value from the length of the vector behind it unless the spec declares another. The
 * put helpers only append, so the order of calls is the order of bytes in the file. Declared sizes
 * are written as given, which lets a header disagree with its contents.
 */
#include "support/WaveBuilder.h"

#include "util/Extended80.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace sw::test {

namespace {
    void put(Bytes& b, const std::string& id)
    {
        b.insert(b.end(), id.begin(), id.end());
    }
    // Byte by byte: GCC 12 warns falsely about vector range inserts of small arrays.
    void putLE32(Bytes& b, std::uint32_t v)
    {
        // Lowest byte first: 0x01020304 is appended as 04 03 02 01.
        for (int i = 0; i < 4; ++i)
            b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    void putLE16(Bytes& b, std::uint16_t v)
    {
        b.push_back(static_cast<std::uint8_t>(v));
        b.push_back(static_cast<std::uint8_t>(v >> 8));
    }
    void putBE32(Bytes& b, std::uint32_t v)
    {
        // Highest byte first; i must be signed, since the loop ends when it reaches -1.
        for (int i = 3; i >= 0; --i)
            b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    void putBE16(Bytes& b, std::uint16_t v)
    {
        b.push_back(static_cast<std::uint8_t>(v >> 8));
        b.push_back(static_cast<std::uint8_t>(v));
    }
    void putChunk(Bytes& b, const std::string& id, const Bytes& data, bool bigEndian)
    {
        put(b, id);
        // The size leaves out the pad byte below: three bytes of data give a size of 3 but take up
        // four.
        bigEndian ? putBE32(b, static_cast<std::uint32_t>(data.size()))
                  : putLE32(b, static_cast<std::uint32_t>(data.size()));
        b.insert(b.end(), data.begin(), data.end());
        if (data.size() & 1)
            b.push_back(0);
    }
} // namespace

Bytes buildWav(const WavSpec& s)
{
    // Collects all that follows the RIFF size field, so that its final length is that field's
    // value.
    Bytes body;
    put(body, "WAVE");
    for (const auto& c : s.chunksBeforeFmt)
        putChunk(body, c.id, c.data, false);
    Bytes fmt;
    putLE16(fmt, s.formatTag);
    putLE16(fmt, s.channels);
    putLE32(fmt, s.rate);
    // Bytes per second: 44100 * 2 * (16 / 8) = 176400 with the default spec.
    putLE32(fmt, s.rate * s.channels * (s.bits / 8u));
    putLE16(fmt, static_cast<std::uint16_t>(s.channels * (s.bits / 8u)));
    putLE16(fmt, s.bits);
    // The record is 16 bytes long at this point, so a fmtSize of 18 adds two zeros and a smaller
    // one cuts the record short.
    if (s.fmtExtension.empty())
        fmt.resize(s.fmtSize, 0);
    else
        fmt.insert(fmt.end(), s.fmtExtension.begin(), s.fmtExtension.end());
    putChunk(body, "fmt ", fmt, false);
    for (const auto& c : s.chunksBeforeData)
        putChunk(body, c.id, c.data, false);

    Bytes data = s.rawData;
    if (data.empty()) {
        for (const std::int16_t v : s.samples)
            putLE16(data, static_cast<std::uint16_t>(v));
    }
    put(body, "data");
    // A declared size changes this number alone; the bytes that follow stay as they are, which is
    // why putChunk is not used here.
    putLE32(body, s.declaredDataSize.value_or(static_cast<std::uint32_t>(data.size())));
    body.insert(body.end(), data.begin(), data.end());
    // Unlike in putChunk, the pad byte is written only when another chunk follows, so odd data at
    // the end leaves the file with an odd length.
    if (data.size() % 2 == 1 && !s.chunksAfterData.empty())
        body.push_back(0);
    for (const auto& c : s.chunksAfterData)
        putChunk(body, c.id, c.data, false);

    Bytes file;
    put(file, "RIFF");
    putLE32(file, static_cast<std::uint32_t>(body.size()));
    file.insert(file.end(), body.begin(), body.end());
    return file;
}

Bytes extensibleFmt(std::uint16_t validBits, std::uint16_t subformat)
{
    Bytes ext;
    // Counts the bytes after this field: 2 for the valid bits, 4 for the mask and 16 for the
    // subformat, whose first two are the parameter.
    putLE16(ext, 22);
    putLE16(ext, validBits);
    putLE32(ext, 0);
    putLE16(ext, subformat);
    for (const std::uint8_t b :
        { 0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71 })
        ext.push_back(b);
    return ext;
}

Bytes buildAiff(const AiffSpec& s)
{
    Bytes comm;
    putBE16(comm, s.channels);
    // No channels gives 0 frames instead of a division by zero.
    const std::uint32_t frames
        = s.channels ? static_cast<std::uint32_t>(s.samples.size() / s.channels) : 0;
    putBE32(comm, frames);
    putBE16(comm, s.bits);
    for (const std::uint8_t byte : doubleToExtended80(s.rate))
        comm.push_back(byte);
    // Has to come before the compression is added, so that its four characters start exactly at
    // commSize.
    comm.resize(s.commSize, 0);
    if (!s.compression.empty()) {
        put(comm, s.compression);
        putBE16(comm, 0); // an empty name, padded to even
    }

    Bytes ssnd;
    // Offset and block size take 8 bytes, so the chunk's size is 8 + ssndOffset + 2 for each
    // sample.
    putBE32(ssnd, s.ssndOffset);
    putBE32(ssnd, 0);
    for (std::uint32_t i = 0; i < s.ssndOffset; ++i)
        ssnd.push_back(0);
    for (const std::int16_t v : s.samples) {
        if (s.compression == "sowt")
            putLE16(ssnd, static_cast<std::uint16_t>(v));
        else
            putBE16(ssnd, static_cast<std::uint16_t>(v));
    }

    Bytes body;
    put(body, s.formType);
    auto addComm = [&] {
        if (!s.omitComm)
            putChunk(body, "COMM", comm, true);
    };
    auto addSsnd = [&] {
        if (s.omitSsnd)
            return;
        put(body, "SSND");
        putBE32(body, s.declaredSsndSize.value_or(static_cast<std::uint32_t>(ssnd.size())));
        body.insert(body.end(), ssnd.begin(), ssnd.end());
        // The padding follows the real length, even when another size is declared.
        if (ssnd.size() & 1)
            body.push_back(0);
    };
    // The extra chunks go in the middle either way, also when one of the two is omitted.
    if (s.ssndFirst) {
        addSsnd();
        for (const auto& c : s.extraChunks)
            putChunk(body, c.id, c.data, true);
        addComm();
    } else {
        addComm();
        for (const auto& c : s.extraChunks)
            putChunk(body, c.id, c.data, true);
        addSsnd();
    }
    Bytes file;
    put(file, "FORM");
    putBE32(file, static_cast<std::uint32_t>(body.size()));
    file.insert(file.end(), body.begin(), body.end());
    return file;
}

std::vector<std::int16_t> testSignal(std::size_t frames, std::uint16_t channels, std::uint32_t seed)
{
    std::vector<std::int16_t> out;
    out.reserve(frames * channels);
    std::uint32_t x = seed * 2654435761u + 12345u;
    for (std::size_t i = 0; i < frames * channels; ++i) {
        // Unsigned arithmetic wraps modulo 2^32, so the same seed gives the same signal on every
        // platform.
        x = x * 1664525u + 1013904223u;
        // The upper half is taken because the low bits of such a generator repeat after short
        // periods.
        auto v = static_cast<std::int16_t>(x >> 16);
        if (v == 0)
            v = 1;
        out.push_back(v);
    }
    return out;
}

void writeBytes(const std::string& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(
        reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Also catches a failed open, since writing to a failed stream does nothing and keeps the
    // error state.
    if (!out)
        throw std::runtime_error("cannot write fixture " + path);
}

Bytes readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // A missing file throws here, so a test cannot mistake it for an empty one.
    if (!in)
        throw std::runtime_error("cannot read " + path);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

} // namespace sw::test
