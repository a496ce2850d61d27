#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sw::test {

using Bytes = std::vector<std::uint8_t>;

struct ExtraChunk {
    std::string id; // four characters
    Bytes data;
};

// A RIFF WAVE file to build byte by byte, including the odd ones real files contain.
struct WavSpec {
    std::uint16_t channels = 2;
    std::uint32_t rate = 44100;
    std::uint16_t bits = 16;
    std::uint16_t formatTag = 1;
    std::uint32_t fmtSize = 16; // 18 and 40 add zero bytes after the record
    Bytes fmtExtension; // when not empty, follows the record instead (fmtSize is ignored)
    std::vector<std::int16_t> samples; // written little-endian
    Bytes rawData; // used instead of samples when not empty
    std::optional<std::uint32_t> declaredDataSize;
    std::vector<ExtraChunk> chunksBeforeFmt;
    std::vector<ExtraChunk> chunksBeforeData;
    std::vector<ExtraChunk> chunksAfterData; // where most writers put markers
};

// An AIFF file; the chunks may come in either order.
struct AiffSpec {
    std::uint16_t channels = 2;
    double rate = 44100.0;
    std::uint16_t bits = 16;
    std::string formType = "AIFF";
    std::vector<std::int16_t> samples; // written big-endian
    std::uint32_t ssndOffset = 0; // bytes of padding before the samples
    std::optional<std::uint32_t> declaredSsndSize;
    std::uint32_t commSize = 18;
    std::string compression; // AIFF-C: "NONE" or "sowt" (little-endian samples) after COMM
    bool ssndFirst = false;
    bool omitComm = false;
    bool omitSsnd = false;
    std::vector<ExtraChunk> extraChunks; // placed between the two
};

Bytes buildWav(const WavSpec& spec);
// The extension of a WAVE_FORMAT_EXTENSIBLE 'fmt ' record (formatTag 0xFFFE): valid bits,
// channel mask and the subformat GUID of PCM (1) or float (3).
Bytes extensibleFmt(std::uint16_t validBits, std::uint16_t subformat);
Bytes buildAiff(const AiffSpec& spec);

// A deterministic test signal: every sample different and non-zero, channels distinct.
std::vector<std::int16_t> testSignal(
    std::size_t frames, std::uint16_t channels, std::uint32_t seed = 1);

void writeBytes(const std::string& path, const Bytes& bytes);
Bytes readBytes(const std::string& path);

} // namespace sw::test
