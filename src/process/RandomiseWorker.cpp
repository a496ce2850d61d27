/*
 * Shuffles the loop region by cutting it at the document's boundaries and writing the pieces back
 * in a random order. The region is copied first, and the pieces are then read from that copy while
 * the buffer is overwritten. Without split mode one pass moves whole frames; in split mode each
 * selected channel gets its own pass over every second sample.
 */
#include "process/RandomiseWorker.h"

#include "document/EditHost.h"
#include "process/ProcessMessages.h"

#include <cstring>

namespace sw {

RandomiseWorker::Span RandomiseWorker::regionOf(const SampleDocument& doc)
{
    // Rounds down to whole frames: in stereo, locators 10 and 23 give the region 8 to 20.
    const std::uint32_t align = doc.stereo() ? ~3u : ~1u;
    const std::uint32_t end = std::min(doc.rightLocator, doc.dataLength()) & align;
    const std::uint32_t start = std::min(doc.leftLocator & align, end);
    return Span { start, end };
}

RandomiseWorker::RandomiseWorker(
    ProcessContext& context, std::unique_ptr<CopyFile> copy, RandomiseOptions options)
    : ProcessWorker(context, std::move(copy), kRandomiseErrorMessage)
    , m_options(options)
    , m_region(regionOf(context.doc))
    , m_random(options.seed ? *options.seed : std::random_device {}())
{
}

void RandomiseWorker::process()
{
    copyData(m_region.start, m_region.end - m_region.start);
    if (!m_doc.splitMode()) {
        shufflePass(m_region.start, m_region.end, 1, false);
        return;
    }
    // Each channel's samples of the frames in the region: left from the frame start, right
    // two bytes on.
    for (int c = m_doc.firstChannel; c <= m_doc.lastChannel; ++c) {
        if (c == 1)
            shufflePass(m_region.start, m_region.end - 2, 2, true);
        else
            shufflePass(m_region.start + 2, m_region.end, 1, true);
    }
}

void RandomiseWorker::shufflePass(std::uint32_t start, std::uint32_t end, int mark, bool oneChannel)
{
    if (end <= start)
        return;
    std::vector<Piece> pieces;
    std::uint32_t from = start;
    const BoundaryList& list = m_doc.boundaries;
    // The list counts from 1. The limit leaves room for the closing piece, so at most kMaxSegments
    // pieces result and the last one takes whatever lies beyond.
    for (std::uint32_t i = 1; i <= list.count() && pieces.size() + 1 < kMaxSegments; ++i) {
        const std::uint32_t p = list[i].position;
        if ((oneChannel && list[i].channel != mark) || p <= from || p >= end)
            continue;
        pieces.push_back(Piece { from, p });
        from = p;
    }
    pieces.push_back(Piece { from, end });

    std::uint32_t out = start;
    // Draws without replacement: the last piece still in play fills the drawn one's place and the
    // range shrinks by one. With A, B, C and a first draw of A, the next draw is between C and B.
    for (std::size_t j = pieces.size(); j-- > 0;) {
        std::uniform_int_distribution<std::size_t> draw(0, j);
        const std::size_t f = draw(m_random);
        append(pieces[f], out, oneChannel);
        pieces[f] = pieces[j];
    }
}

void RandomiseWorker::append(const Piece& piece, std::uint32_t& out, bool oneChannel)
{
    const std::uint32_t at = piece.start - m_region.start; // offset in the copy
    std::uint8_t* to = m_doc.buffer.data() + out;
    if (!oneChannel) {
        const std::uint32_t bytes = piece.end - piece.start;
        forEachBlock(
            at, bytes, [&](const std::uint8_t* block, std::uint32_t n, std::uint32_t done) {
                std::memcpy(to + done, block, n);
            });
        out += bytes;
        return;
    }
    // One sample of each frame; the other channel's two bytes are stepped over.
    const std::uint32_t samples = (piece.end - piece.start + 3) / 4;
    // A channel's last piece ends two bytes short of a frame: 10 bytes round up to 3 samples, and
    // 3 * 4 - 2 reads exactly 10 bytes, not past the copy's end.
    forEachBlock(
        at, samples * 4 - 2, [&](const std::uint8_t* block, std::uint32_t n, std::uint32_t done) {
            for (std::uint32_t i = 0; i < n; i += 4)
                std::memcpy(to + done + i, block + i, 2);
        });
    out += samples * 4;
}

void RandomiseWorker::complete()
{
    m_context.host.showStatus(m_doc.formatText());
    // These flags are set before the base completion, which notifies the document's observer.
    if (!m_options.keepPoints) {
        m_doc.keepPoints = false;
        m_doc.findPending = true;
    }
    ProcessWorker::complete();
}

} // namespace sw
