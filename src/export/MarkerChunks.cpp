#include "export/MarkerChunks.h"

#include "document/SampleDocument.h"
#include "document/SliceMarkers.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace sw::MarkerChunks {

namespace {
    using Bytes = std::vector<std::uint8_t>;

    void u16(Bytes& b, std::uint16_t v, bool big)
    {
        b.push_back(static_cast<std::uint8_t>(big ? v >> 8 : v));
        b.push_back(static_cast<std::uint8_t>(big ? v : v >> 8));
    }
    void u32(Bytes& b, std::uint32_t v, bool big)
    {
        for (int i = 0; i < 4; ++i)
            b.push_back(static_cast<std::uint8_t>(v >> (8 * (big ? 3 - i : i))));
    }
    void id(Bytes& b, const char* fourCc)
    {
        for (int i = 0; i < 4; ++i)
            b.push_back(static_cast<std::uint8_t>(fourCc[i]));
    }

    void chunk(Bytes& out, const char* fourCc, const Bytes& data, bool big)
    {
        id(out, fourCc);
        u32(out, static_cast<std::uint32_t>(data.size()), big);
        out.insert(out.end(), data.begin(), data.end());
        if (data.size() % 2 == 1)
            out.push_back(0);
    }
    void chunk(Bytes& out, const FourCC& fourCc, const Bytes& data, bool big)
    {
        const char text[5] = { fourCc[0], fourCc[1], fourCc[2], fourCc[3], 0 };
        chunk(out, text, data, big);
    }

    std::string sliceName(std::size_t index)
    {
        return "Slice " + std::to_string(index + 1);
    }

    std::uint8_t note(int n)
    {
        return static_cast<std::uint8_t>(std::clamp(n, 0, 127));
    }

    Bytes cue(const std::vector<std::uint32_t>& starts)
    {
        Bytes d;
        u32(d, static_cast<std::uint32_t>(starts.size()), false);
        for (std::size_t i = 0; i < starts.size(); ++i) {
            u32(d, static_cast<std::uint32_t>(i + 1), false);
            u32(d, starts[i], false); // its place in play order: the frame, with no playlist
            id(d, "data");
            u32(d, 0, false); // chunk start and block start: one plain data chunk
            u32(d, 0, false);
            u32(d, starts[i], false);
        }
        return d;
    }

    Bytes labels(const std::vector<std::uint32_t>& starts)
    {
        Bytes d;
        id(d, "adtl");
        for (std::size_t i = 0; i < starts.size(); ++i) {
            Bytes label;
            u32(label, static_cast<std::uint32_t>(i + 1), false);
            const std::string name = sliceName(i);
            label.insert(label.end(), name.begin(), name.end());
            label.push_back(0);
            chunk(d, "labl", label, false);
        }
        return d;
    }

    Bytes smpl(int rootNote, std::uint32_t rate, std::uint32_t loopFrames)
    {
        Bytes d;
        u32(d, 0, false); // manufacturer
        u32(d, 0, false); // product
        u32(d, rate ? static_cast<std::uint32_t>(std::lround(1e9 / rate)) : 0, false);
        u32(d, note(rootNote), false);
        u32(d, 0, false); // pitch fraction
        u32(d, 0, false); // SMPTE format
        u32(d, 0, false); // SMPTE offset
        u32(d, loopFrames ? 1 : 0, false);
        u32(d, 0, false); // sampler data
        if (loopFrames) {
            u32(d, 0, false); // cue point id
            u32(d, 0, false); // forward
            u32(d, 0, false);
            u32(d, loopFrames - 1, false); // the last frame played, not the one after it
            u32(d, 0, false); // fraction
            u32(d, 0, false); // loops for ever
        }
        return d;
    }

    Bytes acid(int rootNote, std::uint32_t beats, double tempo)
    {
        Bytes d;
        u32(d, 0x02, false); // root note set; not a one-shot
        u16(d, note(rootNote), false);
        u16(d, 0x8000, false);
        u32(d, 0, false);
        u32(d, beats, false);
        u16(d, 4, false); // meter 4/4
        u16(d, 4, false);
        const float bpm = static_cast<float>(tempo);
        std::uint32_t bits;
        std::memcpy(&bits, &bpm, sizeof bits);
        u32(d, bits, false);
        return d;
    }

    // For a loop, markers of its own at the first frame and the end, then the slices' markers.
    // Readers take the first markers for the loops and list the others as cue points.
    Bytes mark(const std::vector<std::uint32_t>& starts, std::uint32_t frames, bool withLoop)
    {
        Bytes d;
        std::vector<std::pair<std::uint32_t, std::string>> marks;
        if (withLoop) {
            marks.emplace_back(0, "Loop Start");
            marks.emplace_back(frames, "Loop End");
        }
        for (std::size_t i = 0; i < starts.size(); ++i)
            marks.emplace_back(starts[i], sliceName(i));
        u16(d, static_cast<std::uint16_t>(marks.size()), true);
        for (std::size_t i = 0; i < marks.size(); ++i) {
            const auto& [frame, name] = marks[i];
            u16(d, static_cast<std::uint16_t>(i + 1), true);
            u32(d, frame, true);
            d.push_back(static_cast<std::uint8_t>(name.size()));
            d.insert(d.end(), name.begin(), name.end());
            // The counted text with its count byte fills an even number of bytes.
            if (name.size() % 2 == 0)
                d.push_back(0);
        }
        return d;
    }

    Bytes inst(int rootNote, std::uint16_t loopBegin, std::uint16_t loopEnd)
    {
        Bytes d;
        for (const std::uint8_t b : { note(rootNote), std::uint8_t(0), std::uint8_t(0),
                 std::uint8_t(127), std::uint8_t(1), std::uint8_t(127) })
            d.push_back(b); // root, detune, lowest and highest key, lowest and highest velocity
        u16(d, 0, true); // gain
        u16(d, loopEnd ? 1 : 0, true); // sustain loop: forward
        u16(d, loopBegin, true);
        u16(d, loopEnd, true);
        u16(d, 0, true); // no release loop
        u16(d, 0, true);
        u16(d, 0, true);
        return d;
    }

    // The active points as frames, the way the markers were read.
    std::vector<std::uint32_t> activeFrames(const SampleDocument& doc)
    {
        const std::uint32_t frameBytes = doc.stereo() ? 4 : 2;
        std::vector<std::uint32_t> frames;
        for (std::uint32_t i = 1; i <= doc.points.count(); ++i) {
            if (doc.points[i].isActive(doc.threshold))
                frames.push_back(doc.points[i].position / frameBytes);
        }
        return markerPointFrames(frames, doc.dataLength() / frameBytes);
    }

    // The markers themselves: the cue points with their labels, or AIFF's markers with the
    // loops that name them.
    bool isMarkers(const FileMetadata::Chunk& c)
    {
        return c.id == fourCC("cue ") || c.id == fourCC("MARK") || c.id == fourCC("INST")
            || (c.id == fourCC("LIST") && c.data.size() >= 4
                && std::memcmp(c.data.data(), "adtl", 4) == 0);
    }

    bool positional(const FileMetadata::Chunk& c)
    {
        return isMarkers(c) || c.id == fourCC("smpl") || c.id == fourCC("acid");
    }
} // namespace

std::vector<std::uint8_t> wavSlices(const SliceMarkers& s)
{
    Bytes out;
    chunk(out, "cue ", cue(s.starts), false);
    chunk(out, "LIST", labels(s.starts), false);
    chunk(out, "smpl", smpl(s.rootNote, s.sampleRate, s.frames), false);
    if (s.tempo > 0 && s.sampleRate > 0) {
        const double beats = s.tempo * s.frames / s.sampleRate / 60.0;
        chunk(out, "acid",
            acid(s.rootNote, static_cast<std::uint32_t>(std::lround(beats)), s.tempo), false);
    }
    return out;
}

std::vector<std::uint8_t> aiffSlices(const SliceMarkers& s)
{
    Bytes out;
    chunk(out, "MARK", mark(s.starts, s.frames, true), true);
    chunk(out, "INST", inst(s.rootNote, 1, 2), true);
    return out;
}

std::vector<std::uint8_t> wavRootKey(int rootNote, std::uint32_t sampleRate)
{
    Bytes out;
    chunk(out, "smpl", smpl(rootNote, sampleRate, 0), false);
    return out;
}

std::vector<std::uint8_t> aiffRootKey(int rootNote)
{
    Bytes out;
    chunk(out, "INST", inst(rootNote, 0, 0), true);
    return out;
}

std::vector<std::uint8_t> keptMetadata(const SampleDocument& doc, bool aiff)
{
    const FileMetadata& meta = doc.metadata;
    Bytes out;
    if (meta.chunks.empty() || (meta.kind == FileKind::Aiff) != aiff)
        return out;
    const std::uint32_t frameBytes = doc.stereo() ? 4 : 2;
    const std::uint32_t frames = doc.dataLength() / frameBytes;
    const bool sameLength = frames == meta.frames;
    const std::vector<std::uint32_t> points = activeFrames(doc);
    const bool rewrite
        = meta.markersInUse && (!sameLength || points != markerPointFrames(meta.markers, frames));
    for (const FileMetadata::Chunk& c : meta.chunks) {
        if (rewrite && isMarkers(c))
            continue;
        // Markers and loops of another length would point past the data or short of it.
        if (positional(c) && !sameLength)
            continue;
        chunk(out, c.id, c.data, aiff);
    }
    if (rewrite) {
        std::vector<std::uint32_t> starts { 0 };
        starts.insert(starts.end(), points.begin(), points.end());
        if (aiff)
            chunk(out, "MARK", mark(starts, frames, false), true);
        else {
            chunk(out, "cue ", cue(starts), false);
            chunk(out, "LIST", labels(starts), false);
        }
    }
    return out;
}

} // namespace sw::MarkerChunks
