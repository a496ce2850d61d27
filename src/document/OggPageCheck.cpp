/*
 * Walks an Ogg file page by page and judges whether it is complete. Each header tells the length
 * of its segment table, the table tells the length of the body, and together they lead to the next
 * page. Along the way a set of serial numbers tracks which streams are still open, which decides
 * the verdict once the pages stop.
 */
#include "document/OggPageCheck.h"

#include "document/ImportSource.h"
#include "util/ByteOrder.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

namespace sw {

namespace {
    constexpr std::size_t kHeaderBytes = 27;
    constexpr std::uint8_t kBeginsStream = 0x02;
    constexpr std::uint8_t kEndsStream = 0x04;
    constexpr std::size_t kChecksumAt = 22;

    // The page checksum: CRC-32 with the polynomial 0x04C11DB7, most significant bit first,
    // starting from 0, without a final inversion.
    const std::array<std::uint32_t, 256>& checksumTable()
    {
        static const std::array<std::uint32_t, 256> table = [] {
            std::array<std::uint32_t, 256> t {};
            for (std::uint32_t i = 0; i < 256; ++i) {
                std::uint32_t r = i << 24;
                for (int bit = 0; bit < 8; ++bit)
                    r = (r & 0x80000000u) ? (r << 1) ^ 0x04C11DB7u : r << 1;
                t[i] = r;
            }
            return t;
        }();
        return table;
    }

    std::uint32_t checksum(const std::uint8_t* data, std::size_t bytes)
    {
        const auto& table = checksumTable();
        std::uint32_t crc = 0;
        for (std::size_t i = 0; i < bytes; ++i)
            crc = (crc << 8) ^ table[((crc >> 24) ^ data[i]) & 0xFF];
        return crc;
    }
} // namespace

OggPages checkOggPages(ImportSource& source)
{
    const std::uint64_t end = source.size();
    std::vector<std::uint8_t> page;
    std::set<std::uint32_t> open; // streams begun and not yet ended
    std::uint64_t at = 0;
    while (at < end) {
        std::uint8_t header[kHeaderBytes + 255];
        const std::size_t got = source.readAt(at, header, kHeaderBytes);
        // A leftover of one to three bytes cannot match, so after the first page it is judged like
        // foreign data and not as a cut page.
        const bool capture = got >= 4 && std::memcmp(header, "OggS", 4) == 0;
        // Past the end of every stream anything may follow (a tag, padding).
        if (!capture)
            return at == 0 ? OggPages::NotOgg : open.empty() ? OggPages::Whole : OggPages::Damaged;
        if (got < kHeaderBytes)
            return OggPages::Truncated;
        const std::size_t segments = header[26];
        if (source.readAt(at + kHeaderBytes, header + kHeaderBytes, segments) != segments)
            return OggPages::Truncated;
        // The body is the sum of the table's entries: 255, 255 and 10 make 520 bytes. With at most
        // 255 entries of at most 255, a page stays below 64 KiB.
        std::size_t body = 0;
        for (std::size_t i = 0; i < segments; ++i)
            body += header[kHeaderBytes + i];
        const std::size_t headerBytes = kHeaderBytes + segments;
        if (at + headerBytes + body > end)
            return OggPages::Truncated;
        page.assign(header, header + headerBytes);
        page.resize(headerBytes + body);
        if (source.readAt(at + headerBytes, page.data() + headerBytes, body) != body)
            return OggPages::Truncated;
        const std::uint32_t stated = readLE32(page.data() + kChecksumAt);
        // The checksum is defined over the page with its own field zeroed, so the stated value has
        // to be read out first.
        std::memset(page.data() + kChecksumAt, 0, 4);
        if (header[4] != 0 || checksum(page.data(), page.size()) != stated)
            return OggPages::Damaged;
        const std::uint32_t serial = readLE32(page.data() + 14);
        // Begin is handled before end, so a stream that fits in one page carrying both flags is
        // closed again; the other order would leave it open.
        if (header[5] & kBeginsStream)
            open.insert(serial);
        if (header[5] & kEndsStream)
            open.erase(serial);
        at += page.size();
    }
    // The pages ended exactly at the end of the file, so a serial left in the set means the cut
    // fell between two pages.
    return open.empty() ? OggPages::Whole : OggPages::Truncated;
}

} // namespace sw
