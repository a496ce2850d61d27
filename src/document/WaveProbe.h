#pragma once

#include "document/WaveFileParser.h"
#include "document/WaveFormat.h"

#include <cstdint>
#include <string>

namespace sw {

// What the accept test, run before every load, learned about a file.
struct ProbeResult {
    enum Code { Accepted = 0, NotPcm16 = 1, Unreadable = 2 };

    Code code = Unreadable;
    bool exists = false;
    bool readOnly = false;
    FileKind kind = FileKind::Wav;
    WaveFormat format;
    std::uint32_t dataSize = 0; // what the file holds of the data chunk
    std::uint32_t declaredSize = 0; // as declared by the data chunk

    // The data chunk claims more bytes than the file holds (a cut-off download or copy).
    bool truncated() const { return declaredSize > dataSize; }

    // The data length a load would give: odd mono and partial stereo frames cut off.
    std::uint32_t dataLength() const;

    // The message the open commands show for a refused file; empty when accepted.
    std::string message() const;
};

// The accept test: 0 accepted, 1 not 16-bit PCM (or not one or two channels), 2 unreadable.
// An empty data chunk, one larger than the program's signed 32-bit data length, or a sample
// rate outside 1 Hz to 1 MHz is unreadable. A data chunk declared longer than the file is
// taken as far as the file goes.
ProbeResult probeWaveFile(const std::string& path);

// The format record of a file: WAV 'fmt ' or AIFF COMM, with the data chunk located and its
// size cut to what the file holds. Throws WaveParseError, also for a rate out of range.
struct ParsedWave {
    WaveFormat format;
    ChunkInfo data;
    std::uint32_t declaredSize = 0;
};
ParsedWave parseWaveFile(WaveFileParser& parser, FileKind kind);

} // namespace sw
