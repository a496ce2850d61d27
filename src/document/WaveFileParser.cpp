/*
 * Opens a WAV or AIFF file and finds chunks by stepping from one 8-byte header to the next,
 * little-endian for WAV and big-endian for AIFF. A file must be open before any search. For WAV,
 * the result of findRiff is the parent that findChunk needs; for AIFF, checkForm confirms the
 * layout that findAiffChunk takes for granted. Bytes are read at explicit offsets through
 * readShared, and problems surface as WaveParseError, or its subclass EChunkNotFound when a search
 * runs out.
 */
#include "document/WaveFileParser.h"

#include "util/ByteOrder.h"
#include "util/Extended80.h"
#include "util/FileIo.h"
#include "util/Rounding.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <unistd.h>

namespace sw {

namespace {
    const char* const kNoFile = "No File to Process";
    const char* const kCannotSeek = "Cannot change file position";
} // namespace

FileKind fileKindFromName(const std::string& path)
{
    std::string lower(path);
    std::transform(lower.begin(), lower.end(), lower.begin(),
        [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // Only the first match counts: "take.wav" matches at 4 and 4 + 4 is its length, but
    // "a.wav.wav" matches at 1 and is taken as AIFF.
    const auto at = lower.find(".wav");
    return at != std::string::npos && at + 4 == lower.size() ? FileKind::Wav : FileKind::Aiff;
}

WaveFileParser::~WaveFileParser()
{
    close();
}

void WaveFileParser::open(const std::string& name)
{
    // Closing first means that a failed open leaves the parser closed, not still on the previous
    // file.
    close();
    if (name.empty())
        return;
    std::uint64_t size = 0;
    const int fd = openRegularFile(name.c_str(), size);
    if (fd < 0)
        throw WaveParseError(kCannotSeek);
    m_fd = fd;
    m_name = name;
    m_size = size;
    m_position = 0;
}

void WaveFileParser::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    // Marks the parser closed, so that the destructor or a second close does not close the
    // descriptor again.
    m_fd = -1;
    m_name.clear();
    m_size = 0;
}

void WaveFileParser::checkOpen() const
{
    if (m_fd < 0)
        throw WaveParseError(kNoFile);
}

std::uint64_t WaveFileParser::seek(std::uint64_t offset)
{
    checkOpen();
    // The end of the file itself is a valid position; only offsets beyond it are refused.
    if (offset > m_size)
        throw WaveParseError(kCannotSeek);
    m_position = offset;
    return offset + 1;
}

std::size_t WaveFileParser::readAt(std::uint64_t offset, void* buffer, std::size_t bytes)
{
    const std::size_t got = readShared(offset, buffer, bytes);
    m_position = offset + got;
    return got;
}

std::size_t WaveFileParser::readShared(std::uint64_t offset, void* buffer, std::size_t bytes) const
{
    checkOpen();
    std::size_t got = 0;
    if (!readFullyAt(m_fd, offset, buffer, bytes, got))
        throw WaveParseError(kCannotSeek);
    return got;
}

bool WaveFileParser::readHeader(
    std::uint64_t offset, FourCC& id, std::uint32_t& size, bool bigEndian)
{
    std::uint8_t header[8];
    // Fewer than 8 bytes left ends the search loops quietly, and their callers then report the
    // chunk as not found.
    if (offset + 8 > m_size || readAt(offset, header, 8) != 8)
        return false;
    std::copy(header, header + 4, id.begin());
    size = bigEndian ? readBE32(header + 4) : readLE32(header + 4);
    return true;
}

ChunkInfo WaveFileParser::findRiff(FourCC formType)
{
    seek(0);
    std::uint64_t at = 0;
    FourCC id;
    std::uint32_t size;
    while (readHeader(at, id, size, false)) {
        FourCC form {};
        // The form type is read only after the id matches; a RIFF chunk of another form is stepped
        // over like any other chunk.
        if (id == fourCC("RIFF") && readAt(at + 8, form.data(), 4) == 4 && form == formType)
            return ChunkInfo { id, size, form, at + 8, 0 };
        // Chunks are padded to an even length: a size of 5 advances by 8 + 5 + 1 = 14. The 64-bit
        // sum keeps a size near 4 GiB from wrapping, and a step of at least 8 guarantees that the
        // loop ends.
        at += 8 + std::uint64_t(size) + (size & 1u);
    }
    throw EChunkNotFound();
}

void WaveFileParser::checkForm()
{
    seek(0);
    FourCC form {}, type {};
    if (readAt(0, form.data(), 4) != 4 || form != fourCC("FORM"))
        throw EChunkNotFound();
    if (readAt(8, type.data(), 4) != 4 || type != fourCC("AIFF"))
        throw EChunkNotFound();
}

ChunkInfo WaveFileParser::findChunk(FourCC id, const ChunkInfo& parent)
{
    seek(parent.dataOffset + 4);
    // A parent that claims more than the file holds (a stream that never fixed its size)
    // is searched to the end of the file.
    const std::uint64_t parentEnd = parent.dataOffset + parent.size;
    const std::uint64_t end = parentEnd <= m_size ? parentEnd : m_size;
    std::uint64_t at = parent.dataOffset + 4;
    FourCC found;
    std::uint32_t size;
    // The header has to fit inside the parent, but the size it declares is not checked here;
    // presentBytes tells how much of it exists.
    while (at + 8 <= end && readHeader(at, found, size, false)) {
        if (found == id)
            return ChunkInfo { found, size, {}, at + 8, 0 };
        at += 8 + std::uint64_t(size) + (size & 1u);
    }
    throw EChunkNotFound();
}

ChunkInfo WaveFileParser::findAiffChunk(FourCC id)
{
    // Skips the "FORM" id, its size and the form type, 4 bytes each.
    std::uint64_t at = 12;
    FourCC found;
    std::uint32_t size;
    while (readHeader(at, found, size, true)) {
        if (found == id)
            return ChunkInfo { found, size, {}, at + 8, 0 };
        at += 8 + std::uint64_t(size) + (size & 1u);
    }
    throw EChunkNotFound();
}

std::uint32_t WaveFileParser::presentBytes(const ChunkInfo& chunk) const
{
    if (chunk.dataOffset >= m_size)
        return 0;
    return static_cast<std::uint32_t>(
        std::min<std::uint64_t>(chunk.size, m_size - chunk.dataOffset));
}

std::size_t WaveFileParser::readChunk(const ChunkInfo& chunk, void* buffer, std::size_t bufferSize)
{
    // The clamp matters for a result of findSsnd, whose offset can lie past the end of a truncated
    // file, where seek would throw.
    seek(std::min<std::uint64_t>(chunk.dataOffset, m_size));
    return readAt(chunk.dataOffset, buffer, std::min<std::size_t>(bufferSize, chunk.size));
}

std::uint32_t aiffSampleRate(const Extended80& rate)
{
    // NaN, infinities, negative rates and rates beyond 32 bits become 0, which the format
    // check refuses.
    const std::int64_t hz = roundHalfEven64(extended80ToDouble(rate));
    return hz >= 0 && hz <= INT64_C(0xFFFFFFFF) ? static_cast<std::uint32_t>(hz) : 0;
}

WaveFormat WaveFileParser::readComm()
{
    const ChunkInfo comm = findAiffChunk(fourCC("COMM"));
    std::uint8_t b[18];
    // Channels are at byte 0, the bit depth at 6 and the rate at 8. The frame count at 2 is
    // skipped, and bytes beyond the 18 are ignored.
    if (comm.size < sizeof b || readChunk(comm, b, sizeof b) != sizeof b)
        throw EChunkNotFound();
    Extended80 rate;
    std::copy(b + 8, b + 18, rate.begin());
    WaveFormat f;
    f.formatTag = 1;
    f.channels = readBE16(b);
    f.bitsPerSample = readBE16(b + 6);
    f.sampleRate = aiffSampleRate(rate);
    f.avgBytesPerSec = f.channels * f.sampleRate * (f.bitsPerSample / 8u);
    f.blockAlign = static_cast<std::uint16_t>(f.channels * (f.bitsPerSample / 8u));
    return f;
}

ChunkInfo WaveFileParser::findSsnd()
{
    const ChunkInfo ssnd = findAiffChunk(fourCC("SSND"));
    std::uint8_t b[8];
    if (ssnd.size < 8 || readChunk(ssnd, b, 8) != 8)
        throw EChunkNotFound();
    const std::uint32_t offset = readBE32(b);
    // The check for 8 bytes above keeps this subtraction from wrapping, and this one does the same
    // for the size returned below.
    if (offset > ssnd.size - 8)
        throw WaveParseError("Sound data offset lies beyond its chunk");
    // A chunk of 1008 bytes with offset 16 leaves 984 bytes of samples, starting 24 bytes into its
    // data.
    return ChunkInfo { ssnd.id, ssnd.size - 8 - offset, {}, ssnd.dataOffset + 8 + offset, 0 };
}

} // namespace sw
