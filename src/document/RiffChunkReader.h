#pragma once

#include "document/WaveFileParser.h"

#include <cstdint>
#include <functional>
#include <string>

namespace sw {

class SampleBuffer;

// Extracts the data of one chunk of a RIFF file, owning its own parser on the file.
class RiffChunkReader {
public:
    RiffChunkReader(const std::string& path, FourCC chunkId, FourCC formType);
    virtual ~RiffChunkReader() = default;

    // Size of the chunk data as far as the file holds it.
    std::uint32_t size() const { return m_parser.presentBytes(m_chunk); }
    // Size of the chunk data as its header declares it.
    std::uint32_t declaredSize() const { return m_chunk.size; }

    // Told of each part of dst once it holds its bytes: offset and length in dst.
    using PartDone = std::function<void(std::size_t offset, std::size_t bytes)>;

    // Copies the first bytes of the chunk data into dst. Bytes the file does not hold are
    // filled with silence; returns the bytes that came from the file. Large copies are read in
    // parts by the threads of the pool, which also run partDone, so that each part is worked on
    // while it is in the cache.
    std::size_t copyTo(std::uint8_t* dst, std::size_t bytes, const PartDone& partDone = {});

    // Takes the first bytes of the chunk data, which the file must hold, as the buffer's
    // data, mapped from the file; false when they cannot be (see SampleBuffer::mapFile).
    bool mapInto(SampleBuffer& buffer, std::uint32_t bytes) const;

protected:
    // For subclasses that locate the data themselves.
    RiffChunkReader(const std::string& path, FileKind kind);

    WaveFileParser m_parser;
    FourCC m_chunkId {};
    FourCC m_formType {};
    ChunkInfo m_chunk;
};

// The sample data of a wave file: 'data' in a WAV file, the sound data of SSND in AIFF.
class WaveDataReader : public RiffChunkReader {
public:
    WaveDataReader(const std::string& path, FileKind kind);
};

} // namespace sw
