/*
 * Builds and reads the RIFF WAVE bytes that pass through the clipboard. The encoder writes a
 * 46-byte header with the PCM bytes behind it. The two readers require "RIFF" at the start and
 * then search for tags at each byte offset instead of walking from chunk to chunk. They hand back
 * offsets into the block, not copies, so the block must outlive their use.
 */
#include "edit/ClipboardImage.h"

#include "util/ByteOrder.h"

#include <algorithm>
#include <cstring>

namespace sw {

namespace {
    bool startsWithRiff(const std::uint8_t* block, std::size_t size)
    {
        return size >= 4 && std::memcmp(block, "RIFF", 4) == 0;
    }

    // First offset >= from where the tag starts and `need` bytes from it lie in the block.
    std::optional<std::size_t> scan(const std::uint8_t* block, std::size_t size, std::size_t from,
        const char* tag, std::size_t tagBytes, std::size_t need)
    {
        // The bound is written as size - i, which cannot wrap because i <= size is tested first; a
        // start beyond the block simply finds nothing. need must be at least tagBytes, since the
        // comparison reads that many.
        for (std::size_t i = from; i <= size && need <= size - i; ++i) {
            if (std::memcmp(block + i, tag, tagBytes) == 0)
                return i;
        }
        return std::nullopt;
    }

    std::uint32_t lengthInBlock(std::uint32_t declared, std::size_t offset, std::size_t size)
    {
        // offset must not exceed size or the subtraction wraps. Both callers get this from scan,
        // which has reserved the 8 bytes of tag and length.
        return static_cast<std::uint32_t>(std::min<std::size_t>(declared, size - offset));
    }
} // namespace

std::vector<std::uint8_t> encodeClipboardImage(std::uint16_t channels, std::uint32_t rate,
    std::uint32_t avgBytesPerSec, const std::uint8_t* pcm, std::uint32_t length)
{
    std::vector<std::uint8_t> image(kClipboardHeaderBytes + length);
    std::uint8_t* p = image.data();
    std::memcpy(p, "RIFF", 4);
    // The RIFF length leaves out its own first 8 bytes: 46 - 8 + length, so 100 bytes of PCM give
    // 138.
    writeLE32(p + 4, length + 38);
    std::memcpy(p + 8, "WAVEfmt ", 8);
    writeLE32(p + 16, 18);
    writeLE16(p + 20, 1);
    writeLE16(p + 22, channels);
    writeLE32(p + 24, rate);
    writeLE32(p + 28, avgBytesPerSec);
    writeLE16(p + 32, static_cast<std::uint16_t>(channels * 2));
    writeLE16(p + 34, 16);
    writeLE16(p + 36, 0);
    std::memcpy(p + 38, "data", 4);
    writeLE32(p + 42, length);
    if (length > 0)
        std::memcpy(p + kClipboardHeaderBytes, pcm, length);
    return image;
}

PastedWave parseClipboardImage(const std::uint8_t* block, std::size_t size)
{
    PastedWave result;
    if (!startsWithRiff(block, size))
        return result;
    // "fmt ", chunk length, tag, channels, rate, bytes per second, block align, bits.
    const auto fmt = scan(block, size, 4, "fmt ", 4, 24);
    if (!fmt)
        return result;
    const std::uint8_t* f = block + *fmt + 8;
    const std::uint16_t channels = readLE16(f + 2);
    const std::uint32_t rate = readLE32(f + 4);
    if (readLE16(f + 14) != 16) {
        result.status = PastedWave::Not16Bit;
        return result;
    }
    const auto data = scan(block, size, *fmt + 24, "data", 4, 8);
    if (!data || (channels != 1 && channels != 2))
        return result;
    result.dataOffset = *data + 8;
    const std::uint32_t length
        = lengthInBlock(readLE32(block + *data + 4), result.dataOffset, size);
    // Drops a trailing partial frame: 10 bytes become 8 in stereo, and 3 become 0, which leaves
    // the status at NotWave.
    result.dataLength = length & (channels == 2 ? ~3u : ~1u);
    if (result.dataLength == 0)
        return result;
    result.format = WaveFormat::pcm16(channels, rate);
    result.status = PastedWave::Ok;
    return result;
}

std::optional<PastedBytes> findClipboardData(const std::uint8_t* block, std::size_t size)
{
    if (!startsWithRiff(block, size))
        return std::nullopt;
    // From the form type on, so that the RIFF length cannot pass for the tag.
    const auto at = scan(block, size, 8, "da", 2, 8);
    if (!at)
        return std::nullopt;
    const std::size_t offset = *at + 8;
    return PastedBytes { offset, lengthInBlock(readLE32(block + *at + 4), offset, size) };
}

} // namespace sw
