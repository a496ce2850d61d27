#pragma once

#include "document/WaveFormat.h"
#include "util/Extended80.h"

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace sw {

class WaveParseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class EChunkNotFound : public WaveParseError {
public:
    EChunkNotFound()
        : WaveParseError("Chunk Not Found")
    {
    }
};

using FourCC = std::array<char, 4>;
constexpr FourCC fourCC(const char (&s)[5])
{
    return { s[0], s[1], s[2], s[3] };
}

enum class FileKind : std::uint8_t { Wav = 0, Aiff = 1 };

// A file is WAV when the first ".wav" in its lower-cased name is its last four characters;
// everything else is read as AIFF.
FileKind fileKindFromName(const std::string& path);

// The sample rate of an AIFF COMM chunk's 80-bit number, rounded; 0 for what no rate can be.
std::uint32_t aiffSampleRate(const Extended80& rate);

// Position and size of one chunk's data within the file.
struct ChunkInfo {
    FourCC id {};
    std::uint32_t size = 0;
    FourCC formType {};
    std::uint64_t dataOffset = 0;
    std::uint32_t flags = 0;
};

// Reads the chunk structure of a RIFF WAVE or AIFF file. Every length read from the file is
// checked against the file's real size before it is used.
class WaveFileParser {
public:
    WaveFileParser() = default;
    ~WaveFileParser();
    WaveFileParser(const WaveFileParser&) = delete;
    WaveFileParser& operator=(const WaveFileParser&) = delete;

    // Closes a previous file and opens this one; an empty name only closes.
    void open(const std::string& name);
    void close();
    void checkOpen() const;

    const std::string& fileName() const { return m_name; }
    std::uint64_t fileSize() const { return m_size; }
    int descriptor() const { return m_fd; }

    FileKind kind = FileKind::Wav;

    // Returns offset + 1, as the multimedia seek did.
    std::uint64_t seek(std::uint64_t offset);

    // The RIFF chunk of the given form type at the top level of the file.
    ChunkInfo findRiff(FourCC formType);
    // "FORM" at 0 with form type "AIFF".
    void checkForm();
    // WAV: the chunk inside the parent, searched from just after its form type.
    ChunkInfo findChunk(FourCC id, const ChunkInfo& parent);
    // AIFF: the chunk searched from just after the form type to the end of the file.
    ChunkInfo findAiffChunk(FourCC id);
    // Reads at most bufferSize bytes of the chunk's data; returns the bytes read.
    std::size_t readChunk(const ChunkInfo& chunk, void* buffer, std::size_t bufferSize);
    // The format record built from COMM.
    WaveFormat readComm();
    // The sound data of SSND: size and offset of the samples themselves.
    ChunkInfo findSsnd();

    // The part of a chunk's declared data that the file really holds.
    std::uint32_t presentBytes(const ChunkInfo& chunk) const;

    // Reads up to bytes at offset; returns the bytes read (short at the end of the file).
    std::size_t readAt(std::uint64_t offset, void* buffer, std::size_t bytes);
    // The same without moving the file position, so that several threads may read parts of
    // the file at once.
    std::size_t readShared(std::uint64_t offset, void* buffer, std::size_t bytes) const;

private:
    bool readHeader(std::uint64_t offset, FourCC& id, std::uint32_t& size, bool bigEndian);

    int m_fd = -1;
    std::string m_name;
    std::uint64_t m_size = 0;
    std::uint64_t m_position = 0;
};

} // namespace sw
