/*
 * Turns the markers and the beat count read with a file into document state: markers become locked
 * points in the point table, beats become bars, beats and a tempo. markerPointFrames decides which
 * markers qualify, both for the count in the status note and for the points made. useSliceMarkers
 * builds the merged list aside and finishes its limit checks before it first writes to the
 * document.
 */
#include "document/SliceMarkers.h"

#include "document/SampleDocument.h"
#include "document/Tempo.h"

#include <algorithm>

namespace sw {

MarkerLimitError::MarkerLimitError()
    : std::runtime_error(kPointLimitMessage)
{
}

std::vector<std::uint32_t> markerPointFrames(
    const std::vector<std::uint32_t>& markers, std::uint32_t dataFrames)
{
    std::vector<std::uint32_t> frames;
    for (const std::uint32_t f : markers) {
        // The first frame and the end are the sample's own boundaries already.
        if (f > 0 && f < dataFrames)
            frames.push_back(f);
    }
    // Sorting must come first, because unique drops only neighbouring repeats.
    std::sort(frames.begin(), frames.end());
    frames.erase(std::unique(frames.begin(), frames.end()), frames.end());
    return frames;
}

std::uint32_t sliceMarkerCount(const FileMetadata& metadata)
{
    // The first frame is a slice's start too, though no point marks it.
    const auto inside = markerPointFrames(metadata.markers, metadata.frames).size();
    const bool atStart
        = std::find(metadata.markers.begin(), metadata.markers.end(), 0u) != metadata.markers.end();
    return static_cast<std::uint32_t>(inside + (atStart ? 1 : 0));
}

std::string sliceMarkerNote(const FileMetadata& metadata)
{
    const std::uint32_t n = sliceMarkerCount(metadata);
    return n == 0 ? std::string() : std::to_string(n) + " slice markers in this file";
}

bool useSliceMarkers(SampleDocument& doc)
{
    const FileMetadata& meta = doc.metadata;
    if (!meta.hasMarkers())
        return false;
    const std::uint32_t frameBytes = doc.stereo() ? 4 : 2;
    const std::vector<std::uint32_t> frames
        = markerPointFrames(meta.markers, doc.dataLength() / frameBytes);
    // markerCount can be larger than the stored list; such a file is refused even when the stored
    // markers would fit.
    if (meta.markerCount > meta.markers.size() || frames.size() > PointTable::kMaxPoints)
        throw MarkerLimitError();

    // Each channel's mark and byte offset within a frame, as the finder gives them.
    std::vector<std::pair<std::uint8_t, std::uint32_t>> channels;
    // Left samples start a stereo frame and right ones follow 2 bytes later, so frame 100 gives
    // byte 400 for mark 2 and 402 for mark 1.
    if (doc.splitMode()) {
        if (doc.firstChannel <= 1)
            channels.emplace_back(2, 0);
        if (doc.lastChannel >= 2)
            channels.emplace_back(1, 2);
    } else {
        channels.emplace_back(1, 0);
    }
    if (frames.size() * channels.size() > PointTable::kMaxPoints)
        throw MarkerLimitError();

    PointTable& table = doc.points;
    std::vector<SlicePoint> kept;
    // Found points are kept all together or not at all, and the total is taken before repeats are
    // merged. Earlier locks are cleared, leaving only marker points locked.
    if (table.count() + frames.size() * channels.size() <= PointTable::kMaxPoints) {
        for (std::uint32_t i = 1; i <= table.count(); ++i) {
            SlicePoint p = table[i];
            p.locked = 0;
            kept.push_back(p);
        }
    }
    for (const auto& [mark, offset] : channels) {
        for (const std::uint32_t f : frames)
            kept.push_back(SlicePoint { f * frameBytes + offset, 0, 1, 1, mark, 0 });
    }
    const auto key = [](const SlicePoint& p) { return std::pair(p.position, p.channel); };
    std::stable_sort(kept.begin(), kept.end(),
        [&](const SlicePoint& a, const SlicePoint& b) { return key(a) < key(b); });
    // A found point on a marker becomes the marker, keeping its level.
    std::vector<SlicePoint> merged;
    // Equal keys are now adjacent, so comparing with the last merged point is enough. A found
    // point of level 500 and a marker of level 0 at one position become a single locked point of
    // level 500.
    for (const SlicePoint& p : kept) {
        if (!merged.empty() && key(merged.back()) == key(p)) {
            merged.back().locked |= p.locked;
            merged.back().level = std::max(merged.back().level, p.level);
        } else {
            merged.push_back(p);
        }
    }
    table.setCount(0);
    table.setBoundaries(doc.dataLength());
    for (const SlicePoint& p : merged)
        table.append(p);
    table.setBoundaries(doc.dataLength());
    doc.findPending = false;
    doc.metadata.markersInUse = true;
    doc.sliderPosition = 0;
    doc.setThreshold(SampleDocument::kLoadedThreshold);
    return true;
}

bool useAcidBeats(SampleDocument& doc)
{
    const std::uint32_t beats = doc.metadata.acidBeats;
    // The upper limit keeps bars at 32767 or less: 131068 beats give 32767 bars and 0 beats,
    // 131069 are refused. 18 beats give 4 bars and 2 beats.
    if (beats == 0 || beats > 4u * 32767u)
        return false;
    doc.bars = static_cast<std::int32_t>(beats / 4);
    doc.beats = static_cast<std::int32_t>(beats % 4);
    UpdateTempo(doc);
    doc.notify(DocumentChange::Tempo);
    return true;
}

} // namespace sw
