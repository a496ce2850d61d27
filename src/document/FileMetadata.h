#pragma once

#include "document/WaveFileParser.h"

#include <cstdint>
#include <string>
#include <vector>

namespace sw {

// What an opened WAV or AIFF file says beside its samples: its slice markers (cue points or
// AIFF markers), the loop's beats and tempo from an 'acid' chunk, and the chunks that Save
// of the whole sample puts back (text, broadcast, marker, sampler and loop chunks).
struct FileMetadata {
    struct Chunk {
        FourCC id {};
        std::vector<std::uint8_t> data; // without the chunk header or a pad byte
    };

    // More markers than this are counted but not kept: they are refused anyway (a full table's
    // worth with the first frame and the end, twice over for repeats).
    static constexpr std::uint32_t kMaxKeptMarkers = 2 * 8192 + 4;

    FileKind kind = FileKind::Wav;
    // Frames from the file's first frame, in the file's order, duplicates and all.
    std::vector<std::uint32_t> markers;
    std::uint32_t markerCount = 0;
    std::uint32_t acidBeats = 0; // 0: no 'acid' chunk with beats
    float acidTempo = 0;
    std::vector<Chunk> chunks;
    // The sample frames when the file was opened: markers and loops fit only those.
    std::uint32_t frames = 0;
    // The points were made from the markers, so Save writes the points back as markers.
    bool markersInUse = false;

    bool hasMarkers() const { return markerCount > 0; }
};

// Reads what the file at path holds beside its samples; a file of neither kind, or one whose
// chunks are damaged, gives what could be read (nothing at worst): the metadata never keeps a
// file from opening.
FileMetadata readFileMetadata(const std::string& path, std::uint32_t frames);

} // namespace sw
