#pragma once

#include "document/SampleDocument.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace sw::test {

// What undo must bring back byte for byte: the data, the whole point table with its
// sentinels, and the format.
struct DocumentState {
    std::vector<std::uint8_t> data;
    std::vector<std::uint8_t> points;
    WaveFormat format;
    ChannelMode mode = ChannelMode::Linked;

    static DocumentState of(const SampleDocument& doc)
    {
        DocumentState s;
        s.data.assign(doc.buffer.data(), doc.buffer.data() + doc.dataLength());
        const auto* p = reinterpret_cast<const std::uint8_t*>(&doc.points[0]);
        s.points.assign(p, p + (doc.points.count() + 2) * sizeof(SlicePoint));
        s.format = doc.format;
        s.mode = doc.channelMode;
        return s;
    }

    bool operator==(const DocumentState& o) const
    {
        return data == o.data && points == o.points
            && std::memcmp(&format, &o.format, sizeof format) == 0 && mode == o.mode;
    }
};

} // namespace sw::test
