/*
 * Strips quiet stretches from the sample. The scan reads the untouched buffer and yields byte
 * regions in ascending order; rebuild then pulls the stretches between them together from the
 * copy, shortens the buffer and remakes the point table by the chosen mode. Both point routines
 * turn old positions into new ones by subtracting the bytes removed before them, so they rely on
 * that order and on the buffer already having its new length.
 */
#include "process/Silence.h"

namespace sw {

namespace {
    constexpr std::uint32_t kScanFrames = 8192;
    constexpr std::uint32_t kFirstGapFrames = 50;
    constexpr std::int32_t kJunctionLevel = 32640;

    // |s| in 16 bits: -32768 stays negative and so counts as quiet.
    std::int32_t magnitude(std::int16_t s)
    {
        return s == -32768 ? -32768 : (s < 0 ? -s : s);
    }
} // namespace

Silence::Silence(
    ProcessContext& context, std::unique_ptr<CopyFile> copy, StripSilenceOptions options)
    : ProcessWorker(context, std::move(copy))
    , m_options(options)
    , m_oldPoints(context.doc.points)
{
}

// Walks the frames as a small state machine: a run of quiet frames grows until it reaches the
// needed length, then stays open until a loud frame closes it. A level equal to the threshold
// resets a run that is still too short, but does not close one that is long enough.
std::vector<Silence::Region> Silence::findRegions(
    const SampleDocument& doc, int threshold, std::uint32_t gap)
{
    const std::uint32_t channels = doc.stereo() ? 2 : 1;
    const std::uint32_t frameBytes = 2 * channels;
    const std::uint32_t frames = doc.dataLength() / frameBytes;
    const std::int16_t* s = doc.buffer.samples();
    auto level = [&](std::uint32_t f) {
        return channels == 1 ? magnitude(s[f])
                             : (magnitude(s[2 * f]) + magnitude(s[2 * f + 1])) / 2;
    };

    std::vector<Region> regions;
    // In stereo the needed length doubles: 100 frames for the first gap, and with a gap setting of
    // 10000, 20000 frames for later ones.
    std::uint32_t need = kFirstGapFrames * channels;
    std::uint32_t run = 0;
    std::uint32_t runStart = 0;
    bool longEnough = false;
    for (std::uint32_t block = 0; block < frames; block += kScanFrames) {
        const std::uint32_t blockEnd = std::min(frames, block + kScanFrames);
        for (std::uint32_t f = block; f < blockEnd; ++f) {
            const std::int32_t v = level(f);
            if (longEnough) {
                if (v > threshold) {
                    regions.emplace_back(runStart * frameBytes, f * frameBytes);
                    longEnough = false;
                    run = 0;
                    need = gap * channels;
                    // Scanning resumes at the next multiple of kScanFrames: after a region that
                    // ends at frame 100, the next frame looked at is 8192.
                    break; // the rest of the block is not examined
                }
                continue;
            }
            if (v < threshold) {
                if (++run == 1)
                    runStart = f;
                longEnough = run >= need;
            } else {
                run = 0;
            }
        }
    }
    // A quiet run still open at the end of the data becomes a region even when it is shorter than
    // the needed length.
    if (longEnough || run > 0)
        regions.emplace_back(runStart * frameBytes, doc.dataLength());
    return regions;
}

void Silence::process()
{
    const std::uint32_t length = m_doc.dataLength();
    // The copy must be complete before rebuild starts to overwrite the buffer it was taken from.
    copyData(0, length);
    const auto regions
        = findRegions(m_doc, m_options.threshold, static_cast<std::uint32_t>(m_options.gap));
    if (!regions.empty())
        rebuild(regions);
    // The view and the locators are reset to the whole sample even when no region was found.
    const std::uint32_t newLength = m_doc.dataLength();
    m_doc.view = VisibleRegion { 0, newLength, newLength };
    m_changes |= DocumentChange::View | DocumentChange::Selection;
    m_doc.leftLocator = 0;
    m_doc.rightLocator = newLength;
}

void Silence::rebuild(const std::vector<Region>& regions)
{
    const std::uint32_t length = m_doc.dataLength();
    std::uint32_t out = 0;
    std::uint32_t from = 0;
    // Moves the stretch from `from` up to end down to out. With 1000 bytes and regions 200 to 400
    // and 700 to 1000, bytes 0 to 200 stay, 400 to 700 land at 200, and the last call moves
    // nothing, leaving out at 500.
    auto keep = [&](std::uint32_t end) {
        const std::uint32_t n = end - from;
        if (n > 0)
            readCopy(from, m_doc.buffer.data() + out, n);
        out += n;
    };
    for (const Region& r : regions) {
        keep(r.first);
        from = r.second;
    }
    keep(length);
    m_doc.buffer.resizePreserving(out);

    PointTable& table = m_doc.points;
    // The table is emptied here, so KeepOld works from m_oldPoints, taken when the worker was
    // constructed.
    table.setCount(0);
    table.setBoundaries(out);
    switch (m_options.pointMode) {
    case StripPointMode::SetBetween:
        setJunctionPoints(regions);
        if (m_options.smooth) {
            m_doc.findPending = true;
            m_doc.keepPoints = true;
        }
        break;
    case StripPointMode::KeepOld:
        keepOldPoints(regions);
        break;
    case StripPointMode::Recut:
        m_doc.findPending = true;
        m_doc.keepPoints = false;
        break;
    }
    table.setBoundaries(out);
}

void Silence::setJunctionPoints(const std::vector<Region>& regions)
{
    PointTable& table = m_doc.points;
    const std::int32_t level = m_options.addAtCurrentLength ? m_doc.threshold + 10 : kJunctionLevel;
    std::uint32_t removed = 0;
    for (const Region& r : regions) {
        const std::uint32_t at = (r.first - removed) & ~3u;
        // Added before the skip below, so that a region without a junction point still shifts the
        // later ones. Regions 200 to 400 and 700 to 900 give junctions at 200 and 500.
        removed += r.second - r.first;
        // A region at the start has nothing before it, one at the end nothing after it.
        if (r.first == 0 || at >= m_doc.dataLength())
            continue;
        if (m_doc.splitMode()) {
            table.append(SlicePoint { at, level, 1, 1, 2, 0 });
            table.append(SlicePoint { at + 2, level, 1, 1, 1, 0 });
        } else {
            table.append(SlicePoint { at, level, 1, 1, 1, 0 });
        }
    }
}

void Silence::keepOldPoints(const std::vector<Region>& regions)
{
    PointTable& table = m_doc.points;
    for (std::uint32_t i = 1; i <= m_oldPoints.count(); ++i) {
        SlicePoint point = m_oldPoints[i];
        std::uint32_t removed = 0;
        bool inside = false;
        for (const Region& r : regions) {
            // A point exactly at a region's end survives, while one at its start is dropped with
            // the region.
            if (point.position >= r.second)
                removed += r.second - r.first;
            else {
                inside = point.position >= r.first;
                break;
            }
        }
        if (inside)
            continue;
        // Frames move together; a right-channel point of split mode stays on its channel.
        const std::uint32_t lane = m_doc.splitMode() ? point.position & 2u : 0;
        // With region 200 to 400 removed, a point at 450 moves to 250 and is rounded down to 248.
        point.position = ((point.position - removed) & ~3u) + lane;
        if (point.position < m_doc.dataLength())
            table.append(point);
    }
}

} // namespace sw
