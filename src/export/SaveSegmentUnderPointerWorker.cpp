/*
 * Finds the segment under a mouse position and writes it to a file. The x coordinate becomes a
 * byte position in the view, and the nearest boundaries of the selected channel on either side of
 * it give the span.
 */
#include "export/SaveSegmentUnderPointerWorker.h"

#include <algorithm>

namespace sw {

SaveSegmentUnderPointerWorker::SaveSegmentUnderPointerWorker(MainThread& mainThread,
    WaveWriter& writer, std::string chosenName, int mouseX, int viewWidth, Completion completion)
    : SaveWorker(mainThread, writer, std::move(chosenName), std::move(completion))
    , m_mouseX(mouseX)
    , m_viewWidth(viewWidth)
{
}

SaveSegmentUnderPointerWorker::Span SaveSegmentUnderPointerWorker::segmentAt(
    const SampleDocument& doc, int mouseX, int viewWidth)
{
    // Channel mark of the selection: 2 for the upper (left) channel in split mode, else 1.
    const std::uint8_t mark = doc.splitMode() && doc.selection.upperHalf ? 2 : 1;
    const BoundaryList& list = doc.boundaries;
    const std::uint32_t last = list.count() + 1;
    const auto positionOf = [&](std::uint32_t i) -> std::uint32_t {
        if (!doc.splitMode() || (i != 0 && i != last))
            return list[i].position;
        // The sentinels of the channel: 0 and the data length for the left, 2 and the data
        // length - 2 for the right.
        const std::uint32_t end = doc.dataLength() + 2u * mark;
        // For the left channel, mark 2, this gives 0 and the data length; for the right, mark 1,
        // it gives 2 and the data length - 2.
        return i == 0 ? 4u - 2u * mark : end >= 4 ? end - 4 : 0;
    };
    const auto markOf
        = [&](std::uint32_t i) { return i == 0 || i == last ? mark : list[i].channel; };

    const double x = viewWidth > 0 ? static_cast<double>(mouseX) / viewWidth : 0.0;
    const double p = doc.view.start + x * doc.view.length;
    std::uint32_t start = 0;
    // Runs from the end sentinel down to 0, so the last boundary at or before p wins, also among
    // several at one position. If none qualifies, start stays 0.
    for (std::uint32_t i = last + 1; i-- > 0;) {
        if (markOf(i) == mark && positionOf(i) <= p) {
            start = i;
            break;
        }
    }
    std::uint32_t end = std::min(start + 1, last);
    // Points of the other channel lie in between in split mode and do not end the segment.
    while (end < last && markOf(end) != mark)
        ++end;
    return { positionOf(start), positionOf(end) };
}

void SaveSegmentUnderPointerWorker::execute()
{
    const SampleDocument& doc = document();
    const Span s = segmentAt(doc, m_mouseX, m_viewWidth);
    std::uint32_t length = s.end > s.start ? s.end - s.start : 0;
    int channels = doc.stereo() && !doc.splitMode() ? 2 : 1;
    // The span counts the bytes of both channels, but the file takes one: 400 bytes of stereo give
    // 200.
    if (doc.splitMode())
        length /= doc.format.channels;
    writer().writeSampleFile(builtName(), s.start, length, channels);
}

} // namespace sw
