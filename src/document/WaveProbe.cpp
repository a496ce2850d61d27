/*
 * Decides whether a file can be loaded and records what was learned on the way. probeWaveFile
 * checks existence and permissions, then has parseWaveFile locate format and data, and finally
 * grades the outcome. The result starts as Unreadable, so every early return reports a refusal
 * without setting a code.
 */
#include "document/WaveProbe.h"

#include "document/LoadMessages.h"
#include "util/ByteOrder.h"

#include <sys/stat.h>
#include <unistd.h>

namespace sw {

namespace {
    bool isReadOnly(const std::string& path, const struct stat& st)
    {
        // A file without any write permission counts as read-only even for root.
        return ::access(path.c_str(), W_OK) != 0
            || (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
    }
} // namespace

std::uint32_t ProbeResult::dataLength() const
{
    // The masks assume 16-bit samples: 1003 bytes give 1000 in stereo and 1002 in mono.
    if (format.channels == 2)
        return dataSize & ~3u;
    return dataSize & ~1u;
}

std::string ProbeResult::message() const
{
    // Tested before the code, because a missing file also carries Unreadable.
    if (!exists)
        return kFileNotFoundMessage;
    switch (code) {
    case Accepted:
        return {};
    case NotPcm16:
        return kUnrecognisedTypeMessage;
    case Unreadable:
        break;
    }
    return kUnableToLoadMessage;
}

ParsedWave parseWaveFile(WaveFileParser& parser, FileKind kind)
{
    parser.kind = kind;
    ParsedWave parsed;
    if (kind == FileKind::Wav) {
        const ChunkInfo riff = parser.findRiff(fourCC("WAVE"));
        const ChunkInfo fmt = parser.findChunk(fourCC("fmt "), riff);
        std::uint8_t b[16];
        // A longer format chunk is fine; only its first 16 bytes are used.
        if (fmt.size < sizeof b || parser.readChunk(fmt, b, sizeof b) != sizeof b)
            throw WaveParseError("Format chunk too short");
        parsed.format.formatTag = readLE16(b);
        parsed.format.channels = readLE16(b + 2);
        parsed.format.sampleRate = readLE32(b + 4);
        parsed.format.avgBytesPerSec = readLE32(b + 8);
        parsed.format.blockAlign = readLE16(b + 12);
        parsed.format.bitsPerSample = readLE16(b + 14);
        // This search starts again from the parent, so data may come before or after the format
        // chunk.
        parsed.data = parser.findChunk(fourCC("data"), riff);
    } else {
        parser.checkForm();
        parsed.format = parser.readComm();
        parsed.data = parser.findSsnd();
    }
    if (!parsed.format.rateInRange())
        throw WaveParseError("Sample rate out of range");
    // The declared size must be saved before the next line cuts it; truncated() compares the two.
    parsed.declaredSize = parsed.data.size;
    parsed.data.size = parser.presentBytes(parsed.data);
    return parsed;
}

ProbeResult probeWaveFile(const std::string& path)
{
    ProbeResult result;
    result.kind = fileKindFromName(path);
    struct stat st { };
    if (::stat(path.c_str(), &st) != 0)
        return result;
    result.exists = true;
    result.readOnly = isReadOnly(path, st);
    try {
        WaveFileParser parser;
        parser.open(path);
        const ParsedWave parsed = parseWaveFile(parser, result.kind);
        result.format = parsed.format;
        result.dataSize = parsed.data.size;
        result.declaredSize = parsed.declaredSize;
    } catch (const WaveParseError&) {
        return result;
    }
    // Format and sizes are already filled in here, though the code stays Unreadable.
    if (result.dataSize > kMaxWaveDataLength)
        return result;
    const bool supported
        = result.format.isPcm16() && (result.format.channels == 1 || result.format.channels == 2);
    // An unsupported format is reported as NotPcm16 even when there is no data. For a supported
    // one, less than a whole frame, such as 3 stereo bytes, counts as empty.
    result.code = supported
        ? (result.dataLength() == 0 ? ProbeResult::Unreadable : ProbeResult::Accepted)
        : ProbeResult::NotPcm16;
    return result;
}

} // namespace sw
