#pragma once

#include "util/SafeFileWriter.h"

#include <cstdint>
#include <string>
#include <vector>

namespace sw {

// Writes RIFF chunks (4-character id, 32-bit little-endian size, data) into a file. Sizes
// that depend on data still to come are written as placeholders and filled in by seeking
// back when the chunk is closed, so the data of an open chunk can be streamed straight to
// the file.
class RiffWriter {
public:
    explicit RiffWriter(SafeFileWriter& out)
        : m_out(out)
    {
    }

    // Opens a chunk whose size is filled in by endChunk().
    void beginChunk(const char* id);
    // Opens a "RIFF" or "LIST" chunk with its form or list type.
    void beginList(const char* id, const char* type);
    // Closes the innermost open chunk.
    void endChunk();

    // A whole chunk whose data is at hand; an odd length is followed by a pad byte.
    void chunk(const char* id, const std::vector<std::uint8_t>& data);

private:
    void writeId(const char* id) { m_out.write(id, 4); }
    void writeU32(std::uint32_t v);

    SafeFileWriter& m_out;
    std::vector<std::uint64_t> m_open; // offsets of the open chunks' size fields
};

} // namespace sw
