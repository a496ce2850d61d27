/*
 * Links a document's 16-bit samples to the deeper file they came from, so that output can use the
 * 24-bit or float values. recordSource notes the file's stamp and format, deepOutputRefusal later
 * compares that record with the file and the document, and readSourceFrames decodes the whole file
 * again in parts on the thread pool. The reading repeats its own checks, because the file can
 * change after the refusal test.
 */
#include "document/SourceAudio.h"

#include "document/AudioImporter.h"
#include "document/ImportSource.h"
#include "document/SampleDocument.h"
#include "document/SoundFile.h"
#include "util/ThreadPool.h"

#include <sys/stat.h>

#include <algorithm>

namespace sw {

namespace {
    constexpr sf_count_t kChunkFrames = 8192;
    // Frames per part of the pool's work: enough that opening a decoder handle per part costs
    // nothing beside the reading.
    constexpr std::size_t kLeastPartFrames = 1 << 16;

    std::string changedMessage(const SourceAudio& source)
    {
        return source.path + " changed since it was opened; only 16-bit output is possible";
    }

    void readPart(ImportSource& file, const SourceAudio& source, std::int64_t first,
        std::int64_t count, float* out)
    {
        // Each part opens its own decoder, since a handle has a single read position that parts
        // running at once would disturb.
        SoundFile decoder(file);
        const int channels = source.channels;
        if (sf_seek(decoder.handle(), first, SEEK_SET) != first)
            throw ImportError(changedMessage(source));
        // Float frames are decoded straight into out and leave this buffer empty.
        std::vector<int> ints(source.depth == SampleDepth::Pcm24 ? kChunkFrames * channels : 0);
        while (count > 0) {
            const sf_count_t want = std::min<sf_count_t>(count, kChunkFrames);
            sf_count_t got = 0;
            if (source.depth == SampleDepth::Float32) {
                got = sf_readf_float(decoder.handle(), out, want);
            } else {
                // The shift below brings 0x12345600 down to 0x123456, stored as 1193046.0. Values
                // keep their integer scale, and a float holds every 24-bit integer exactly.
                got = sf_readf_int(decoder.handle(), ints.data(), want);
                // The decoder hands 24-bit samples left-aligned in 32 bits.
                for (sf_count_t i = 0; i < std::max<sf_count_t>(got, 0) * channels; ++i)
                    out[i] = static_cast<float>(ints[static_cast<std::size_t>(i)] >> 8);
            }
            // The requested frames lie within the length checked beforehand, so a short count
            // means the file no longer matches, not a normal end.
            if (got != want || decoder.readFailed())
                throw ImportError(changedMessage(source));
            out += got * channels;
            count -= got;
        }
    }
} // namespace

std::optional<FileStamp> fileStamp(const std::string& path)
{
    struct stat st { };
    // Anything but a regular file counts as missing, directories included.
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    return FileStamp { static_cast<std::uint64_t>(st.st_size),
        static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec };
}

const char* sampleDepthText(SampleDepth depth)
{
    switch (depth) {
    case SampleDepth::Pcm24:
        return "24-bit";
    case SampleDepth::Float32:
        return "32-bit float";
    case SampleDepth::Pcm16:
        break;
    }
    return "16-bit";
}

std::optional<SourceAudio> recordSource(const std::string& path, const AudioDescription& decoded,
    std::uint64_t sizeBefore, std::int64_t modifiedBefore)
{
    const auto stamp = fileStamp(path);
    // The caller took the size and time before decoding; if either differs now, the decoded
    // samples may not belong to this file state, and no source is recorded.
    if (!stamp || *stamp != FileStamp { sizeBefore, modifiedBefore } || decoded.frames <= 0)
        return std::nullopt;
    SourceAudio s;
    s.path = path;
    s.size = stamp->size;
    s.modifiedNs = stamp->modifiedNs;
    s.text = decoded.text();
    s.depth = decoded.depth;
    s.frames = decoded.frames;
    s.channels = decoded.channels;
    s.sampleRate = decoded.sampleRate;
    return s;
}

std::optional<std::string> deepOutputRefusal(const SampleDocument& doc, SampleDepth depth)
{
    // An empty result means the output is allowed, and 16-bit output needs no source at all. The
    // tests that need only the record come before the one that asks the file system.
    if (depth == SampleDepth::Pcm16)
        return std::nullopt;
    const std::string wanted = sampleDepthText(depth);
    if (!doc.source)
        return wanted + " output needs a sample opened from a " + wanted + " file";
    const SourceAudio& source = *doc.source;
    if (source.depth != depth)
        return wanted + " output needs a " + wanted + " source; " + fileNamePart(source.path)
            + " is " + source.text;
    if (doc.audioEdited)
        return "The audio was edited since it was opened; only 16-bit output is possible";
    const auto stamp = fileStamp(source.path);
    if (!stamp)
        return source.path + " is no longer there; only 16-bit output is possible";
    // The document holds 2 bytes per sample, so 1000 stereo frames must match 4000 bytes of data.
    // The product is formed in 64 bits so that a long file cannot wrap round to a matching length.
    if (stamp->size != source.size || stamp->modifiedNs != source.modifiedNs
        || std::uint64_t(source.frames) * unsigned(source.channels) * 2u != doc.dataLength())
        return changedMessage(source);
    return std::nullopt;
}

SourceFrames readSourceFrames(const SourceAudio& source, ThreadPool& pool)
{
    FileImportSource file(source.path);
    {
        // This decoder only checks the header against the record, before memory is reserved for
        // the samples, and is closed at the end of the block.
        const SoundFile decoder(file);
        const SF_INFO& info = decoder.info();
        if (file.size() != source.size || info.frames != source.frames
            || info.channels != source.channels
            || static_cast<std::uint32_t>(info.samplerate) != source.sampleRate)
            throw ImportError(changedMessage(source));
    }
    const auto frames = static_cast<std::size_t>(source.frames);
    SourceFrames samples(frames * static_cast<std::size_t>(source.channels));
    // Parts are counted in frames but the output in samples: in stereo, a part beginning at frame
    // 65536 writes from index 131072. The ranges do not overlap, so the parts share the vector
    // without a lock.
    pool.forEach(
        frames, pool.grainFor(frames, kLeastPartFrames), [&](std::size_t begin, std::size_t end) {
            readPart(file, source, static_cast<std::int64_t>(begin),
                static_cast<std::int64_t>(end - begin),
                samples.data() + begin * static_cast<std::size_t>(source.channels));
        });
    return samples;
}

} // namespace sw
