/*
 * Walks the chunk headers of a RIFF or FORM file up to the sample data chunk and compares its
 * declared end with the file size. A file of another kind, or one without that chunk, gives false.
 */
#include "document/DataChunkExtent.h"

#include "document/ImportSource.h"
#include "util/ByteOrder.h"

#include <cstring>

namespace sw {

bool dataChunkRunsPastEnd(ImportSource& source)
{
    std::uint8_t head[12];
    if (source.readAt(0, head, sizeof head) != sizeof head)
        return false;
    const bool riff = std::memcmp(head, "RIFF", 4) == 0 && std::memcmp(head + 8, "WAVE", 4) == 0;
    const bool form = std::memcmp(head, "FORM", 4) == 0
        && (std::memcmp(head + 8, "AIFF", 4) == 0 || std::memcmp(head + 8, "AIFC", 4) == 0);
    if (!riff && !form)
        return false;
    const char* dataId = riff ? "data" : "SSND";
    const std::uint64_t end = source.size();
    // Every step moves on by at least the 8 bytes of a chunk header, so the walk ends.
    for (std::uint64_t at = 12; at + 8 <= end;) {
        std::uint8_t chunk[8];
        if (source.readAt(at, chunk, sizeof chunk) != sizeof chunk)
            return false;
        const std::uint32_t size = riff ? readLE32(chunk + 4) : readBE32(chunk + 4);
        if (std::memcmp(chunk, dataId, 4) == 0)
            return size != 0xFFFFFFFFu && at + 8 + size > end;
        // An odd-sized chunk is followed by a pad byte: size 5 at offset 12 leads to 26. The
        // 64-bit sum keeps large sizes from wrapping.
        at += 8 + std::uint64_t(size) + (size & 1u);
    }
    return false;
}

} // namespace sw
