#include "document/FileMetadata.h"

#include "util/ByteOrder.h"

#include <algorithm>
#include <cstring>

namespace sw {

namespace {
    // No marker or text chunk of a real file comes near this; larger ones are left unread.
    constexpr std::uint32_t kMaxChunkBytes = 4u << 20;

    constexpr FourCC kWavKept[]
        = { fourCC("LIST"), fourCC("bext"), fourCC("cue "), fourCC("smpl"), fourCC("acid") };
    constexpr FourCC kAiffKept[] = { fourCC("MARK"), fourCC("INST"), fourCC("NAME"), fourCC("AUTH"),
        fourCC("(c) "), fourCC("ANNO") };

    template <std::size_t N> bool listed(const FourCC (&ids)[N], FourCC id)
    {
        return std::find(std::begin(ids), std::end(ids), id) != std::end(ids);
    }

    void addMarker(FileMetadata& m, std::uint32_t frame)
    {
        ++m.markerCount;
        if (m.markers.size() < FileMetadata::kMaxKeptMarkers)
            m.markers.push_back(frame);
    }

    // cue: a count, then 24-byte points whose last field is the frame in the data chunk.
    void readCue(FileMetadata& m, const std::vector<std::uint8_t>& d)
    {
        if (d.size() < 4)
            return;
        const std::size_t count = std::min<std::size_t>(readLE32(d.data()), (d.size() - 4) / 24);
        for (std::size_t i = 0; i < count; ++i)
            addMarker(m, readLE32(d.data() + 4 + 24 * i + 20));
    }

    void readAcid(FileMetadata& m, const std::vector<std::uint8_t>& d)
    {
        if (d.size() < 24)
            return;
        m.acidBeats = readLE32(d.data() + 12);
        const std::uint32_t bits = readLE32(d.data() + 20);
        std::memcpy(&m.acidTempo, &bits, sizeof bits);
    }

    // MARK: a count, then id, frame and a counted name padded to an even length.
    void readMark(FileMetadata& m, const std::vector<std::uint8_t>& d)
    {
        if (d.size() < 2)
            return;
        const std::size_t count = readBE16(d.data());
        std::size_t at = 2;
        for (std::size_t i = 0; i < count && at + 7 <= d.size(); ++i) {
            addMarker(m, readBE32(d.data() + at + 2));
            const std::size_t name = 1 + d[at + 6];
            at += 6 + name + (name & 1u);
        }
    }

    // Of the lists only the text (INFO) and the markers' labels (adtl) are metadata; others
    // (a list of sample data, say) are the file's own.
    bool textOrLabels(WaveFileParser& parser, std::uint64_t data, std::uint32_t size)
    {
        char type[4];
        return size >= 4 && parser.readAt(data, type, 4) == 4
            && (std::memcmp(type, "INFO", 4) == 0 || std::memcmp(type, "adtl", 4) == 0);
    }

    struct Walk {
        std::uint64_t start;
        std::uint64_t end;
        bool bigEndian;
    };

    void walk(WaveFileParser& parser, const Walk& w, FileMetadata& m)
    {
        std::uint64_t at = w.start;
        std::uint8_t header[8];
        while (at + 8 <= w.end && parser.readAt(at, header, 8) == 8) {
            FourCC id;
            std::copy(header, header + 4, id.begin());
            const std::uint32_t size = w.bigEndian ? readBE32(header + 4) : readLE32(header + 4);
            const std::uint64_t data = at + 8;
            at = data + size + (size & 1u);
            const bool kept = w.bigEndian ? listed(kAiffKept, id) : listed(kWavKept, id);
            if (!kept || size > kMaxChunkBytes || data + size > w.end)
                continue;
            if (id == fourCC("LIST") && !textOrLabels(parser, data, size))
                continue;
            FileMetadata::Chunk chunk { id, std::vector<std::uint8_t>(size) };
            if (parser.readAt(data, chunk.data.data(), size) != size)
                return;
            if (id == fourCC("cue "))
                readCue(m, chunk.data);
            else if (id == fourCC("acid"))
                readAcid(m, chunk.data);
            else if (id == fourCC("MARK"))
                readMark(m, chunk.data);
            m.chunks.push_back(std::move(chunk));
        }
    }
} // namespace

FileMetadata readFileMetadata(const std::string& path, std::uint32_t frames)
{
    FileMetadata m;
    m.frames = frames;
    try {
        WaveFileParser parser;
        parser.open(path);
        std::uint8_t head[12];
        if (parser.readAt(0, head, 12) != 12)
            return m;
        // Searched to the end of the file, as the reader searches it: a recorder that never
        // fixed its form's size still put its markers there.
        const std::uint64_t end = parser.fileSize();
        if (std::memcmp(head, "RIFF", 4) == 0 && std::memcmp(head + 8, "WAVE", 4) == 0) {
            m.kind = FileKind::Wav;
            walk(parser, { 12, end, false }, m);
        } else if (std::memcmp(head, "FORM", 4) == 0
            && (std::memcmp(head + 8, "AIFF", 4) == 0 || std::memcmp(head + 8, "AIFC", 4) == 0)) {
            m.kind = FileKind::Aiff;
            walk(parser, { 12, end, true }, m);
        }
    } catch (const WaveParseError&) {
        // What was read so far stands.
    }
    return m;
}

} // namespace sw
