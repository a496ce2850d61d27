#include "view/SegmentSteps.h"

#include <algorithm>

namespace sw {

namespace {
    // The BoundaryList as one channel sees it: in split mode the sentinels stand on the
    // channel's first and last sample and only its own points count.
    class ChannelBoundaries {
    public:
        explicit ChannelBoundaries(const SampleDocument& doc)
            : m_list(doc.boundaries)
            , m_split(doc.splitMode())
            , m_channel(m_split && doc.selection.upperHalf ? 2 : 1)
            , m_frame(doc.stereo() ? 4 : 2)
            , m_left(frame(doc.leftLocator))
            , m_right(frame(doc.rightLocator))
            , m_length(doc.dataLength())
            , m_doc(doc)
        {
        }

        std::uint32_t end() const { return m_list.count() + 1; }
        std::uint32_t position(std::uint32_t i) const
        {
            if (i == 0)
                return m_split ? static_cast<std::uint32_t>(4 - 2 * m_channel) : 0;
            if (i == end())
                return m_split ? m_length + 2 * m_channel - 4 : m_length;
            return m_list[i].position;
        }
        bool ours(std::uint32_t i) const
        {
            return i == 0 || i == end() || !m_split || m_list[i].channel == m_channel;
        }
        std::uint32_t frame(std::uint32_t position) const { return position & ~(m_frame - 1); }

        // The segment from element start to the next element of the channel, cut at the
        // locators; nothing when it does not lie in the region.
        std::optional<SelectedSegment> segmentFrom(std::uint32_t start) const
        {
            if (start >= end())
                return std::nullopt;
            std::uint32_t next = start + 1;
            while (next < end() && !ours(next))
                ++next;
            SelectedSegment s { position(start), position(next), std::int32_t(start + 1),
                m_doc.selection.upperHalf };
            // in frames: the right channel's boundary just after a locator is on its frame
            if (frame(s.start) < m_left)
                s.start = m_left;
            if (frame(s.end) > m_right)
                s.end = m_right;
            if (frame(s.end) <= frame(s.start))
                return std::nullopt;
            return s;
        }

        // The first segment of the region: from the left locator to the first boundary of
        // the channel above it.
        std::optional<SelectedSegment> first() const
        {
            std::uint32_t i = end();
            while (i > 0 && (frame(position(i)) > m_left || !ours(i)))
                --i;
            return segmentFrom(i);
        }

        // The last segment of the region: from the last boundary of the channel below the
        // right locator.
        std::optional<SelectedSegment> last() const
        {
            std::uint32_t i = end();
            while (i > 0 && (frame(position(i)) >= m_right || !ours(i)))
                --i;
            return segmentFrom(i);
        }

        std::uint32_t left() const { return m_left; }
        std::uint32_t right() const { return m_right; }

    private:
        const BoundaryList& m_list;
        bool m_split;
        int m_channel;
        std::uint32_t m_frame;
        std::uint32_t m_left;
        std::uint32_t m_right;
        std::uint32_t m_length;
        const SampleDocument& m_doc;
    };
} // namespace

std::optional<SelectedSegment> nextSegment(const SampleDocument& doc)
{
    const ChannelBoundaries list(doc);
    const SelectedSegment& current = doc.selection;
    if (!current.selected() || list.frame(current.end) >= list.right())
        return list.first();
    std::uint32_t start = std::min<std::uint32_t>(std::uint32_t(current.index), list.end());
    while (start < list.end() && !list.ours(start))
        ++start;
    if (auto s = list.segmentFrom(start))
        return s;
    return list.first();
}

std::optional<SelectedSegment> previousSegment(const SampleDocument& doc)
{
    const ChannelBoundaries list(doc);
    const SelectedSegment& current = doc.selection;
    if (!current.selected() || list.frame(current.start) <= list.left() || current.index < 2)
        return list.last();
    std::uint32_t start = std::min<std::uint32_t>(std::uint32_t(current.index - 2), list.end());
    while (start > 0 && !list.ours(start))
        --start;
    if (auto s = list.segmentFrom(start))
        return s;
    return list.last();
}

} // namespace sw
