#pragma once

#include "document/SampleDocument.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace sw {

// One channel pass over the loop region, as Save Segments In Loop makes it and the bank
// writers and the template repeat it. In split mode the pass narrows the BoundaryList to
// its channel's points and moves the locators onto that channel's samples; both come back
// when the pass goes away.
class RegionPass {
public:
    struct Segment {
        std::uint32_t number; // from 1
        std::uint32_t offset; // byte offset into the interleaved data
        std::uint32_t byteLength; // output bytes before smoothing
    };

    // The channels to pass over: {0} for a mono or linked document, else the selected
    // channels in order (1 = left, 2 = right).
    static std::vector<int> channels(const SampleDocument& doc);

    // A linked stereo document with one channel selected is exported as that channel alone:
    // it goes to split mode with every point a point of that channel. The caller restores
    // the document afterwards.
    static void takeSelectedChannelAsSplit(SampleDocument& doc);

    RegionPass(SampleDocument& doc, int channel);
    ~RegionPass();
    RegionPass(const RegionPass&) = delete;
    RegionPass& operator=(const RegionPass&) = delete;

    int channel() const { return m_channel; }
    // 0 (no letter), 'L' or 'R'.
    char letter() const { return m_channel == 1 ? 'L' : m_channel == 2 ? 'R' : 0; }
    // Index into per-channel tables: 0 for left or mono, 1 for right.
    int tableChannel() const { return m_channel == 2 ? 1 : 0; }
    int outputChannels() const { return m_outputChannels; }
    std::uint32_t regionStart() const { return m_start; }
    std::uint32_t regionEnd() const { return m_end; }

    // Points of the (narrowed) BoundaryList; segment numbers have as many digits as this + 1.
    std::uint32_t pointCount() const { return m_doc.boundaries.count(); }

    // [start, first point after it), each point to the next, and the last point before the
    // region end to 2 bytes before it (whole frames in linked stereo).
    std::vector<Segment> segments() const;

private:
    SampleDocument& m_doc;
    int m_channel;
    int m_outputChannels;
    std::uint32_t m_start = 0;
    std::uint32_t m_end = 0;
    std::uint32_t m_savedLeft;
    std::uint32_t m_savedRight;
    std::unique_ptr<BoundaryList> m_savedList; // split mode only
};

} // namespace sw
