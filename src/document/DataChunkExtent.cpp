#include "document/DataChunkExtent.h"

#include "document/ImportSource.h"
#include "document/WaveFileParser.h"
#include "util/ByteOrder.h"

#include <algorithm>
#include <cstring>

namespace sw {

namespace {
    struct FoundChunk {
        std::uint64_t at = 0; // of its header
        std::uint32_t size = 0;
    };

    // The first chunk of a RIFF WAVE (riffId) or AIFF/AIFF-C (formId) file with that id;
    // none in other files or when the walk meets the end first.
    std::optional<FoundChunk> findChunk(
        ImportSource& source, const char* riffId, const char* formId)
    {
        std::uint8_t head[12];
        if (source.readAt(0, head, sizeof head) != sizeof head)
            return std::nullopt;
        const bool riff
            = std::memcmp(head, "RIFF", 4) == 0 && std::memcmp(head + 8, "WAVE", 4) == 0;
        const bool form = std::memcmp(head, "FORM", 4) == 0
            && (std::memcmp(head + 8, "AIFF", 4) == 0 || std::memcmp(head + 8, "AIFC", 4) == 0);
        const char* id = riff ? riffId : formId;
        if ((!riff && !form) || id == nullptr)
            return std::nullopt;
        const std::uint64_t end = source.size();
        // Every step moves on by at least the 8 bytes of a chunk header, so the walk ends.
        for (std::uint64_t at = 12; at + 8 <= end;) {
            std::uint8_t chunk[8];
            if (source.readAt(at, chunk, sizeof chunk) != sizeof chunk)
                return std::nullopt;
            const std::uint32_t size = riff ? readLE32(chunk + 4) : readBE32(chunk + 4);
            if (std::memcmp(chunk, id, 4) == 0)
                return FoundChunk { at, size };
            at += 8 + std::uint64_t(size) + (size & 1u);
        }
        return std::nullopt;
    }
} // namespace

bool dataChunkRunsPastEnd(ImportSource& source)
{
    const auto data = findChunk(source, "data", "SSND");
    return data && data->size != 0xFFFFFFFFu && data->at + 8 + data->size > source.size();
}

std::optional<std::uint32_t> aiffHeaderRate(ImportSource& source)
{
    const auto comm = findChunk(source, nullptr, "COMM");
    std::uint8_t b[18];
    if (!comm || comm->size < sizeof b || source.readAt(comm->at + 8, b, sizeof b) != sizeof b)
        return std::nullopt;
    Extended80 rate;
    std::copy(b + 8, b + 18, rate.begin());
    return aiffSampleRate(rate);
}

} // namespace sw
