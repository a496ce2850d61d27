#pragma once

#include "document/PointTable.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace sw {

struct BlockPeaks;
struct SampleDocument;
class ThreadPool;

// The point search of the finder worker: onset detection, the three refinements and the
// levels. It reads the document's samples and writes only the table it is given. Windows
// that reach before the start or past the end of the data see silence there.
//
// Every phase is public so that tests can compose them in other orders; search() is the
// one the worker runs. The long passes share their work over the pool: onset detection in
// parts of the data, the other phases in parts of the points; the result is the same for
// any number of threads.
class PointFinder {
public:
    // Onset detection: block length (not scaled by the rate), filter and envelope weights.
    static constexpr std::int32_t FindSize = 205;
    static constexpr double kPreEmphasis = 0.63;
    static constexpr double oprec = 0.495;
    static constexpr double nprec = 0.5;
    static constexpr double sndl = 0.459;
    static constexpr double sndp = 0.4;
    static constexpr double sndp2 = 0.3;
    static constexpr double lfac = 0.5;
    static constexpr double pfac = 0.495;
    static constexpr double kStartCombined = 32768.0;
    static constexpr double kStartSmoothed = 49152.0;
    static constexpr double kResetValue = 65536.0;

    // Refinements: window lengths at 44100 Hz (scaled with L()) and the quietness limits.
    static constexpr std::int32_t kQuietBlock = 240;
    static constexpr std::int32_t kQuietWindow = 20;
    static constexpr std::int32_t kQuietLimit = 384;
    static constexpr std::int32_t kFineBlock = 192;
    static constexpr std::int32_t kFineLimit = 3;
    static constexpr std::int32_t kSnapBlock = 300;
    static constexpr std::int32_t kSnapLimit = 500;

    // Levels: the swing after the point starts this many frames before it; the swing
    // before the point covers kBeforeFrames frames ending kBeforeGap frames before it.
    static constexpr std::int32_t kSwingLead = 200;
    static constexpr std::int32_t kBeforeFrames = 500;
    static constexpr std::int32_t kBeforeGap = 201;
    static constexpr double kLevelScale = 65535.0;

    explicit PointFinder(const SampleDocument& doc);
    PointFinder(const SampleDocument& doc, ThreadPool& pool);

    // Phases 1 to 6 on the table: with keepPoints the points already in it are refined and
    // re-scored, otherwise onset detection replaces them. The table ends sorted, with both
    // boundaries set.
    void search(PointTable& table, bool keepPoints) const;

    // L(x): a length at 44100 Hz scaled to the sample rate, rounded halves to even.
    std::int64_t scaled(std::int32_t frames) const;

    // Phase 1: replaces the points by the detected onsets. The passes of both channels run
    // together; pass 1 (right samples) still fills the table first.
    void detectOnsets(PointTable& table) const;
    // One channel pass (1 or 2; mono: 1): the positions it detects, at most `limit`.
    std::vector<std::uint32_t> detectPass(int pass, std::uint32_t limit) const;
    // Blocks of one channel pass.
    std::int64_t blocks() const;

    // Phase 2 for one point.
    std::uint32_t quietSpot(std::uint32_t position) const;
    // Phase 3, steps 1 to 3 for one point.
    std::uint32_t fineSearch(std::uint32_t position) const;
    // One amplitude walk, direction -1 (backward) or +1 (forward).
    std::uint32_t walk(std::uint32_t position, int direction) const;
    // A backward then a forward walk.
    std::uint32_t walkPair(std::uint32_t position) const { return walk(walk(position, -1), 1); }
    // Phase 3 for the whole table.
    void refineAndWalk(PointTable& table) const;
    // Phase 4 for one point.
    std::uint32_t snapToLowSample(std::uint32_t position) const;
    // Phases 5 and 6: levels of slots 1..count of a sorted table with its end boundary.
    void measureLevels(PointTable& table) const;

    // The walk pairs and refinement that phase 3 gives point j (1-based) of a table of
    // `count` points, as the phase is written: one refinement after another, every point
    // walked after each.
    static std::uint32_t refinementRounds(std::uint32_t count);

private:
    // The block ranges of every channel, channel c (0 = left or mono) from c * blocks();
    // with peaks, the blocks' extremes as well.
    std::unique_ptr<double[]> blockRanges(BlockPeaks* peaks) const;
    void detectOnsets(PointTable& table, BlockPeaks* peaks) const;
    // With the extremes of the blocks from onset detection (or none), the levels take whole
    // blocks from them instead of reading the samples again.
    void measureLevels(PointTable& table, const BlockPeaks* peaks) const;
    // The sequential part of a pass: the detections over its block ranges.
    std::vector<std::uint32_t> placeOnsets(
        int pass, const double* ranges, std::uint32_t limit) const;
    // Both passes of a stereo file over the ranges of both channels, at once.
    void placeStereoOnsets(
        const double* ranges, std::uint32_t limit, std::vector<std::uint32_t> (&passes)[2]) const;
    // The position an onset of the pass in block k (1-based) gets.
    std::uint32_t onsetPosition(int pass, std::int64_t k) const;
    // Phase 3 for the point in slot j, given refinementRounds() of its table.
    std::uint32_t walkAndRefine(
        std::uint32_t position, std::uint32_t j, std::uint32_t rounds) const;

    // Asks the processor to bring the data between the byte offsets into its caches.
    void prefetch(std::int64_t from, std::int64_t to) const;
    // Sample of the channel at this byte offset; silence outside the data.
    std::int32_t sampleAt(std::int64_t byte) const;
    // Largest magnitude of `frames` frames from the byte offset.
    std::int32_t peak(std::int64_t byte, std::int64_t frames) const;
    // Largest minus smallest sample of `frames` frames from the byte offset.
    std::int32_t swing(std::int64_t byte, std::int64_t frames, const BlockPeaks* peaks) const;
    // Takes into hi and lo the extremes of `frames` frames of data from sample `index`.
    void dataExtremes(std::int64_t index, std::int64_t frames, const BlockPeaks* peaks,
        std::int32_t& hi, std::int32_t& lo) const;
    // Applies walk pairs until `pairs` have run or one leaves the point where it is, which
    // every further pair would do too.
    std::uint32_t walkPairs(std::uint32_t position, std::uint32_t pairs) const;

    ThreadPool& m_pool;
    const std::int16_t* m_samples;
    std::int64_t m_length; // bytes
    std::int32_t m_channels;
    std::int64_t m_frameBytes;
    double m_rate;
};

} // namespace sw
