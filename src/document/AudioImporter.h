#pragma once

#include "document/ImportError.h"
#include "document/SampleDepth.h"
#include "document/WaveFormat.h"

#include <cstdint>
#include <optional>
#include <string>

namespace sw {

class ImportSource;
class SampleBuffer;
class ThreadPool;

// What the decoder found in a file: its container and encoding, channels, rate, length.
struct AudioDescription {
    std::string container; // "WAV", "AIFF-C", "FLAC", "Ogg", "CAF", ...
    std::string encoding; // "24-bit", "32-bit float", "Vorbis", "IMA ADPCM", ...
    bool extensibleHeader = false;
    int channels = 0;
    std::uint32_t sampleRate = 0;
    std::int64_t frames = -1; // as the file declares it; -1 when it does not say
    // The sample data chunk declares more bytes than the file holds (WAV and AIFF forms), or
    // the last page of an Ogg file is cut off.
    bool dataPastEnd = false;
    // A page of an Ogg file fails its checksum: the decoder would skip it without a word.
    bool damaged = false;

    // Every sample fits 16 bits as it is (8 and 16-bit PCM, the companded and ADPCM codes):
    // copied without dither.
    bool exact = false;
    // 16-bit PCM in an uncompressed container that only its header form keeps from the
    // reader: the copy is the file's own samples.
    bool losslessCopy = false;
    // The deeper resolution the file's own frames can be written at: 24-bit PCM or 32-bit
    // float; Pcm16 for anything else.
    SampleDepth depth = SampleDepth::Pcm16;

    // "24-bit WAV", "16-bit WAV (extensible)", "Ogg Vorbis".
    std::string text() const;
};

// Why a described file cannot be converted (more than two channels, no samples, a data
// chunk beyond the end of the file, a copy beyond the program's 2 GB data length), or
// nullopt when it can.
std::optional<std::string> conversionRefusal(const AudioDescription& description);

// Reads the header through the decoder. Throws ImportError with the reader's "Unable to
// load file" message when the decoder does not know the file.
AudioDescription describeAudio(ImportSource& source);
std::optional<AudioDescription> describeAudioFile(const std::string& path);

// A converted sample: its 16-bit format and how many input samples lay beyond full scale
// (those are clipped; only floating-point input can hold them).
struct ImportResult {
    AudioDescription source;
    WaveFormat format;
    std::uint64_t clippedSamples = 0;
};

// Decodes the whole file into buffer as interleaved 16-bit samples, with triangular dither
// where the input has more than 16 bits. A file that declares more than it holds, a decoder
// error, or a refusal throws ImportError and leaves the buffer empty.
// 24-bit PCM converts in parts over the pool (the shared one without it), to the same samples
// on any pool.
ImportResult importAudio(ImportSource& source, SampleBuffer& buffer);
ImportResult importAudio(ImportSource& source, SampleBuffer& buffer, ThreadPool& pool);
ImportResult importAudioFile(const std::string& path, SampleBuffer& buffer);

} // namespace sw
