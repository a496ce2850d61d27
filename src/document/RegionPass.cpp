/*
 * Narrows a document to one channel's points and samples for as long as a pass object lives, and
 * cuts the region between the locators into segments. A caller asks for the channels, then builds
 * one pass for each and reads its segments; the destructor puts locators and points back. The pass
 * works on the document's own list, so rebuilding the boundaries during a pass would undo the
 * narrowing, and one pass must end before the next begins.
 */
#include "document/RegionPass.h"

#include <algorithm>

namespace sw {

std::vector<int> RegionPass::channels(const SampleDocument& doc)
{
    if (!doc.splitMode())
        return { 0 };
    std::vector<int> out;
    for (int c = std::max(doc.firstChannel, 1); c <= std::min(doc.lastChannel, 2); ++c)
        out.push_back(c);
    return out;
}

void RegionPass::takeSelectedChannelAsSplit(SampleDocument& doc)
{
    // Split mode, once set below, ends a second call here, so no point is shifted twice.
    if (!doc.stereo() || doc.splitMode() || doc.firstChannel != doc.lastChannel)
        return;
    const bool right = doc.firstChannel == 2;
    doc.channelMode = ChannelMode::Split;
    for (std::uint32_t i = 1; i <= doc.boundaries.count(); ++i) {
        SlicePoint& p = doc.boundaries[i];
        p.channel = right ? 1 : 2;
        // A right sample lies 2 bytes into its 4-byte frame: a point at 400 moves to 402.
        if (right)
            p.position += 2;
    }
}

RegionPass::RegionPass(SampleDocument& doc, int channel)
    : m_doc(doc)
    , m_channel(doc.splitMode() ? channel : 0)
    , m_outputChannels(doc.stereo() && !doc.splitMode() ? 2 : 1)
    , m_savedLeft(doc.leftLocator)
    , m_savedRight(doc.rightLocator)
{
    const std::uint32_t left = doc.leftLocator & ~3u;
    const std::uint32_t right = doc.rightLocator & ~3u;
    if (m_channel == 0) {
        m_start = left;
        m_end = right;
    } else {
        // Copied before the live list is overwritten: the filter reads from the copy and the
        // destructor restores it.
        m_savedList = std::make_unique<BoundaryList>(doc.boundaries);
        // Points of the left channel carry mark 2, those of the right channel mark 1.
        const std::uint8_t mark = m_channel == 1 ? 2 : 1;
        BoundaryList& list = doc.boundaries;
        std::uint32_t kept = 0;
        for (std::uint32_t i = 1; i <= m_savedList->count(); ++i) {
            if ((*m_savedList)[i].channel == mark)
                list[++kept] = (*m_savedList)[i];
        }
        list.setCount(kept);
        const std::uint32_t length = doc.dataLength();
        list.startSentinel() = SlicePoint { m_channel == 1 ? 0u : 2u, 0, 0, 0, mark, 0 };
        const std::uint32_t leftEnd = length >= 2 ? length - 2 : 0;
        list.endSentinel() = SlicePoint { m_channel == 1 ? leftEnd : length, 0, 0, 0, mark, 0 };
        // With locators 0 and 400 the left pass covers 0 to 398, the right one 2 to 400.
        m_start = m_channel == 1 ? left : left + 2;
        m_end = m_channel == 1 ? (right >= 2 ? right - 2 : 0) : right;
    }
    doc.leftLocator = m_start;
    doc.rightLocator = m_end;
}

RegionPass::~RegionPass()
{
    m_doc.leftLocator = m_savedLeft;
    m_doc.rightLocator = m_savedRight;
    if (m_savedList)
        m_doc.boundaries = *m_savedList;
}

std::vector<RegionPass::Segment> RegionPass::segments() const
{
    const BoundaryList& list = m_doc.boundaries;
    const std::uint32_t count = list.count();
    const std::uint32_t divisor = m_channel == 0 ? 1 : 2;
    std::vector<Segment> out;
    std::uint32_t next = 1;
    while (next <= count && list[next].position <= m_start)
        ++next;
    std::uint32_t start = m_start;
    for (std::uint32_t number = 1;; ++number) {
        // The closing segment is added even when no point lies inside, so the result is never
        // empty.
        const bool last = next > count || list[next].position >= m_end;
        std::uint32_t span;
        if (last) {
            const std::uint32_t end = m_end >= 2 ? m_end - 2 : 0;
            span = end > start ? end - start : 0;
            if (m_outputChannels == 2)
                span &= ~3u;
        } else {
            // Points out of order would give a negative span; such a segment stays empty.
            span = list[next].position > start ? list[next].position - start : 0;
        }
        // In split mode half of the interleaved bytes belong to the other channel: a left pass
        // from 0 to 398 without points ends at 396 and gives 198 output bytes.
        out.push_back({ number, start, span / divisor });
        if (last)
            break;
        start = list[next++].position;
    }
    return out;
}

} // namespace sw
