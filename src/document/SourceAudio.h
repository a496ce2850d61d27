#pragma once

#include "document/SampleDepth.h"
#include "document/SourceFrames.h"

#include <cstdint>
#include <optional>
#include <string>

namespace sw {

struct AudioDescription;
struct SampleDocument;
class ThreadPool;

// The file a converted document was decoded from, as it was then: while the copy's audio is
// unedited and the file unchanged, every frame of the copy is a frame of the file, so the
// file's own deeper frames can be written in its place.
struct SourceAudio {
    std::string path;
    std::uint64_t size = 0;
    std::int64_t modifiedNs = 0;
    std::string text; // "24-bit WAV"
    SampleDepth depth = SampleDepth::Pcm16; // Pcm16: the file has nothing deeper to give
    std::int64_t frames = 0;
    int channels = 0;
    std::uint32_t sampleRate = 0;
};

// The record of a file just decoded as described, whose size and modification time were
// sizeBefore and modifiedBefore (see fileStamp) when its decoding began; nullopt when the file
// cannot be examined or changed meanwhile.
std::optional<SourceAudio> recordSource(const std::string& path, const AudioDescription& decoded,
    std::uint64_t sizeBefore, std::int64_t modifiedBefore);

// A regular file's size and modification time (ns), as a record keeps them.
struct FileStamp {
    std::uint64_t size = 0;
    std::int64_t modifiedNs = 0;
    bool operator==(const FileStamp&) const = default;
};
std::optional<FileStamp> fileStamp(const std::string& path);

// Why the document's frames cannot be written at depth from its source (no converted
// source, a source of another resolution, audio edited since the load, the file changed or
// gone), or nullopt when they can. 16-bit output is always possible.
std::optional<std::string> deepOutputRefusal(const SampleDocument& doc, SampleDepth depth);

// Every frame of the source, interleaved; 24-bit integers as their integer values (exact in
// a float), float sources as they are. Read in parts over the pool, each part through its own
// decoder handle. Throws ImportError when the file no longer is what the record says.
SourceFrames readSourceFrames(const SourceAudio& source, ThreadPool& pool);

} // namespace sw
