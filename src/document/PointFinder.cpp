#include "document/PointFinder.h"

#include "document/BlockRanges.h"
#include "document/SampleDocument.h"
#include "util/CacheHint.h"
#include "util/Rounding.h"
#include "util/ThreadPool.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

namespace sw {

namespace {
    // Points per part of the pool's work in the phases after detection: each costs a few
    // microseconds.
    constexpr std::size_t kLeastPointsPerPart = 64;
    // How many points ahead the phases after detection ask for the samples they will read:
    // the points lie far apart in a long sample, so each one's samples come from main memory.
    constexpr std::size_t kPrefetchAhead = 4;

    // Largest and smallest of n samples a fixed stride apart; the fixed stride lets the
    // compiler vectorise the loop.
    template <int Stride>
    void extremes(const std::int16_t* s, std::int64_t n, std::int32_t& hi, std::int32_t& lo)
    {
        std::int16_t h = INT16_MIN;
        std::int16_t l = INT16_MAX;
        for (std::int64_t i = 0; i < n; ++i) {
            h = std::max(h, s[i * Stride]);
            l = std::min(l, s[i * Stride]);
        }
        hi = std::max<std::int32_t>(hi, h);
        lo = std::min<std::int32_t>(lo, l);
    }
} // namespace

PointFinder::PointFinder(const SampleDocument& doc)
    : PointFinder(doc, ThreadPool::shared())
{
}

PointFinder::PointFinder(const SampleDocument& doc, ThreadPool& pool)
    : m_pool(pool)
    , m_samples(doc.buffer.samples())
    , m_length(doc.dataLength())
    , m_channels(doc.format.channels == 2 ? 2 : 1)
    , m_frameBytes(2 * std::int64_t(m_channels))
    , m_rate(doc.format.sampleRate)
{
}

std::int64_t PointFinder::scaled(std::int32_t frames) const
{
    const std::int32_t n = roundHalfEven(frames / (44100.0 / m_rate));
    return n < 0 ? 0 : n; // a rate of 0 gives no window at all
}

std::int32_t PointFinder::sampleAt(std::int64_t byte) const
{
    if (byte < 0 || byte + 2 > m_length)
        return 0;
    return m_samples[byte >> 1];
}

std::int32_t PointFinder::peak(std::int64_t byte, std::int64_t frames) const
{
    std::int32_t best = 0;
    for (std::int64_t f = 0; f < frames; ++f)
        best = std::max(best, std::abs(sampleAt(byte + f * m_frameBytes)));
    return best;
}

std::int32_t PointFinder::swing(
    std::int64_t byte, std::int64_t frames, const BlockPeaks* peaks) const
{
    std::int32_t hi = INT32_MIN;
    std::int32_t lo = INT32_MAX;
    std::int64_t f = 0;
    // Frames before the data are silence.
    for (; f < frames && byte + f * m_frameBytes < 0; ++f) {
        hi = std::max(hi, 0);
        lo = std::min(lo, 0);
    }
    const std::int64_t lastByte = m_length - 2 - byte;
    const std::int64_t inData = lastByte < 0 ? 0 : std::min(frames, lastByte / m_frameBytes + 1);
    if (f < inData) {
        dataExtremes((byte + f * m_frameBytes) >> 1, inData - f, peaks, hi, lo);
        f = inData;
    }
    if (f < frames) {
        hi = std::max(hi, 0);
        lo = std::min(lo, 0);
    }
    return hi - lo;
}

void PointFinder::dataExtremes(std::int64_t index, std::int64_t frames, const BlockPeaks* peaks,
    std::int32_t& hi, std::int32_t& lo) const
{
    const auto scan = [&](std::int64_t from, std::int64_t n) {
        if (n <= 0)
            return;
        if (m_channels == 2)
            extremes<2>(m_samples + from, n, hi, lo);
        else
            extremes<1>(m_samples + from, n, hi, lo);
    };
    const std::int64_t channel = index % m_channels;
    const std::int64_t frame = index / m_channels;
    const std::int64_t measured = peaks ? std::int64_t(peaks->high.size()) / m_channels : 0;
    // The whole blocks inside the stretch come from the extremes onset detection took.
    const std::int64_t firstBlock = (frame + FindSize - 1) / FindSize;
    const std::int64_t endBlock = std::min(measured, (frame + frames) / FindSize);
    if (endBlock <= firstBlock) {
        scan(index, frames);
        return;
    }
    scan(index, firstBlock * FindSize - frame);
    const std::int16_t* high = peaks->high.data() + channel * measured;
    const std::int16_t* low = peaks->low.data() + channel * measured;
    std::int16_t h = INT16_MIN;
    std::int16_t l = INT16_MAX;
    for (std::int64_t k = firstBlock; k < endBlock; ++k) {
        h = std::max(h, high[k]);
        l = std::min(l, low[k]);
    }
    hi = std::max<std::int32_t>(hi, h);
    lo = std::min<std::int32_t>(lo, l);
    const std::int64_t after = endBlock * FindSize;
    scan(after * m_channels + channel, frame + frames - after);
}

void PointFinder::prefetch(std::int64_t from, std::int64_t to) const
{
    from = std::max<std::int64_t>(0, from);
    to = std::min(to, m_length);
    const auto* bytes = reinterpret_cast<const char*>(m_samples);
    prefetchBytes(bytes + from, bytes + to);
}

void PointFinder::search(PointTable& table, bool keepPoints) const
{
    BlockPeaks peaks;
    if (!keepPoints)
        detectOnsets(table, &peaks);
    // Phases 2 to 4 move each point on its own, so every point runs through all three at once.
    const std::uint32_t count = table.count();
    const std::uint32_t rounds = refinementRounds(count);
    // The quiet spot looks back one of its blocks, the fine search one of its own from there,
    // the snap half of its block either way.
    const std::int64_t reachBack = (scaled(kQuietBlock) + scaled(kFineBlock)) * m_frameBytes;
    const std::int64_t reachOn = scaled(kSnapBlock) * m_frameBytes;
    m_pool.forEach(count, m_pool.grainFor(count, kLeastPointsPerPart),
        [&](std::size_t begin, std::size_t end) {
            for (std::size_t j = begin + 1; j <= end; ++j) {
                if (j + kPrefetchAhead <= end) {
                    const std::int64_t ahead
                        = table[static_cast<std::uint32_t>(j + kPrefetchAhead)].position;
                    prefetch(ahead - reachBack, ahead + reachOn);
                }
                const auto slot = static_cast<std::uint32_t>(j);
                const std::uint32_t quiet = quietSpot(table[slot].position);
                table[slot].position = snapToLowSample(walkAndRefine(quiet, slot, rounds));
            }
        });
    table.sortPoints();
    table.setBoundaries(static_cast<std::uint32_t>(m_length));
    measureLevels(table, keepPoints ? nullptr : &peaks);
}

std::int64_t PointFinder::blocks() const
{
    std::int64_t blocksU = m_length / m_channels / FindSize;
    if (m_length / FindSize >= 1)
        blocksU -= 1;
    return std::max<std::int64_t>(0, blocksU / 2);
}

std::unique_ptr<double[]> PointFinder::blockRanges(BlockPeaks* peaks) const
{
    const auto n = static_cast<std::size_t>(blocks());
    // Left as it comes: every value is written.
    std::unique_ptr<double[]> ranges(new double[n * m_channels]);
    measureBlockRanges(m_samples, m_channels, n, ranges.get(), m_pool, peaks);
    return ranges;
}

namespace {
    // The two envelopes of one channel pass that decide its onsets.
    struct OnsetState {
        double combined = PointFinder::kStartCombined;
        double smoothed = PointFinder::kStartSmoothed;

        // One block of the pass: true when it detects an onset (while there is room for one).
        bool step(double range, bool room)
        {
            double nextSmoothed = PointFinder::sndl * range + PointFinder::sndp * combined
                + PointFinder::sndp2 * smoothed;
            double nextCombined = PointFinder::lfac * range + PointFinder::pfac * nextSmoothed;
            const bool onset = room && nextCombined > nextSmoothed;
            if (onset)
                nextCombined = nextSmoothed = PointFinder::kResetValue;
            combined = nextCombined;
            smoothed = nextSmoothed;
            return onset;
        }
    };
} // namespace

std::uint32_t PointFinder::onsetPosition(int pass, std::int64_t k) const
{
    std::uint32_t position = static_cast<std::uint32_t>(
        (FindSize * k * 2 + 10) * m_channels + 2 * std::int64_t(pass - 1));
    if (m_channels == 2)
        position = (position & ~3u) + (pass == 1 ? 2u : 0u);
    return position;
}

std::vector<std::uint32_t> PointFinder::placeOnsets(
    int pass, const double* ranges, std::uint32_t limit) const
{
    std::vector<std::uint32_t> found;
    OnsetState state;
    const std::int64_t count = blocks();
    for (std::int64_t k = 1; k <= count; ++k) {
        if (state.step(ranges[k - 1], found.size() < limit))
            found.push_back(onsetPosition(pass, k));
    }
    return found;
}

void PointFinder::placeStereoOnsets(
    const double* ranges, std::uint32_t limit, std::vector<std::uint32_t> (&passes)[2]) const
{
    // Each step of a pass waits on the one before; the two passes' chains are independent,
    // so one loop over both lets the processor run them side by side.
    OnsetState states[2];
    const std::int64_t count = blocks();
    // Pass 1 reads the right channel, pass 2 the left one.
    const double* right = ranges + count;
    const double* left = ranges;
    for (std::int64_t k = 1; k <= count; ++k) {
        if (states[0].step(right[k - 1], passes[0].size() < limit))
            passes[0].push_back(onsetPosition(1, k));
        if (states[1].step(left[k - 1], passes[1].size() < limit))
            passes[1].push_back(onsetPosition(2, k));
    }
}

std::vector<std::uint32_t> PointFinder::detectPass(int pass, std::uint32_t limit) const
{
    // Pass 1 of a stereo file reads the right samples, pass 2 the left ones.
    const int channel = m_channels == 2 && pass == 1 ? 1 : 0;
    const std::unique_ptr<double[]> ranges = blockRanges(nullptr);
    return placeOnsets(pass, ranges.get() + channel * blocks(), limit);
}

void PointFinder::detectOnsets(PointTable& table) const
{
    detectOnsets(table, nullptr);
}

void PointFinder::detectOnsets(PointTable& table, BlockPeaks* peaks) const
{
    const std::unique_ptr<double[]> ranges = blockRanges(peaks);
    // The passes are independent: each may find up to the whole table, and the table then
    // takes pass 1's points first, exactly as one pass after the other fills it.
    std::vector<std::uint32_t> passes[2];
    if (m_channels == 2)
        placeStereoOnsets(ranges.get(), PointTable::kMaxPoints, passes);
    else
        passes[0] = placeOnsets(1, ranges.get(), PointTable::kMaxPoints);
    table.setCount(0);
    table.setLimitReached(false);
    for (int pass = 1; pass <= m_channels; ++pass) {
        if (passes[pass - 1].size() >= PointTable::kMaxPoints)
            table.setLimitReached(true);
        for (const std::uint32_t position : passes[pass - 1]) {
            const auto mark = static_cast<std::uint8_t>(pass);
            if (!table.append(SlicePoint { position, 0, 1, 0, mark, 0 })) {
                table.setLimitReached(true);
                return;
            }
        }
    }
}

std::uint32_t PointFinder::quietSpot(std::uint32_t position) const
{
    const std::int64_t BlockSize = scaled(kQuietBlock);
    const std::int64_t n = scaled(kQuietWindow);
    const std::int64_t m = n > 0 ? BlockSize / n : 0;
    const std::int64_t start = position - BlockSize * m_frameBytes;
    std::int32_t best = 32767;
    std::int64_t offset = BlockSize;
    // The windows are strided: window w looks at frames w-1, 2w-1, ..., nw-1.
    for (std::int64_t w = m; w >= 1 && best > kQuietLimit; --w) {
        std::int32_t windowPeak = 0;
        for (std::int64_t i = 1; i <= n; ++i)
            windowPeak
                = std::max(windowPeak, std::abs(sampleAt(start + (w * i - 1) * m_frameBytes)));
        if (windowPeak < best) {
            best = windowPeak;
            offset = n * (w - 1);
        }
    }
    return static_cast<std::uint32_t>(std::max<std::int64_t>(0, start + offset * m_frameBytes));
}

std::uint32_t PointFinder::fineSearch(std::uint32_t position) const
{
    const std::int64_t BlockSize = scaled(kFineBlock);
    const std::int64_t q = BlockSize / 2;
    const std::int64_t start = position - BlockSize * m_frameBytes;
    std::int32_t best = 256;
    std::int64_t offset = BlockSize;
    for (std::int64_t w = q; w >= 1 && best > kFineLimit; --w) {
        // The high bytes, as signed values: the search works on 8-bit amplitudes.
        const std::int32_t e1 = sampleAt(start + (w - 1) * m_frameBytes) / 256;
        const std::int32_t e2 = sampleAt(start + (2 * w - 1) * m_frameBytes) / 256;
        const std::int32_t e = std::abs(std::min(e1, e2)) + std::abs(std::max(e1, e2));
        if (e < best) {
            best = e;
            offset = 2 * (w - 1);
        }
    }
    return static_cast<std::uint32_t>(std::max<std::int64_t>(0, start + offset * m_frameBytes));
}

std::uint32_t PointFinder::walk(std::uint32_t position, int direction) const
{
    std::int64_t at = position;
    std::int32_t lowest = 65535;
    for (std::int64_t t = 0;; ++t) {
        const std::int64_t window = at + direction * t * m_frameBytes;
        if (window < 0)
            break;
        const std::int32_t windowPeak = peak(window, 4);
        if (windowPeak >= lowest)
            break;
        at = window;
        lowest = windowPeak;
        // The forward walk stops once its window took in the last frame of the data.
        if (direction > 0 && window - window % m_frameBytes + 4 * m_frameBytes >= m_length)
            break;
    }
    return static_cast<std::uint32_t>(at);
}

std::uint32_t PointFinder::walkPairs(std::uint32_t position, std::uint32_t pairs) const
{
    // A pair that moves the point lowers the peak of its window, so this ends after at
    // most 32769 moves whatever `pairs` is.
    for (std::uint32_t i = 0; i < pairs; ++i) {
        const std::uint32_t next = walkPair(position);
        if (next == position)
            break;
        position = next;
    }
    return position;
}

std::uint32_t PointFinder::refinementRounds(std::uint32_t count)
{
    // The refinements run for points 1 to count - 1, but for point 1 when it is the only one.
    return count >= 2 ? count - 1 : count;
}

std::uint32_t PointFinder::walkAndRefine(
    std::uint32_t position, std::uint32_t j, std::uint32_t rounds) const
{
    // As written, refinement k is followed by walk pairs of every point. A point's walks and
    // its refinement depend only on its own position, so each point gets its pairs before
    // its refinement, the refinement, and the pairs after it, on its own.
    if (j > rounds)
        return walkPairs(position, rounds);
    position = walkPairs(position, j - 1);
    position = fineSearch(position);
    return walkPairs(position, rounds - j + 1);
}

void PointFinder::refineAndWalk(PointTable& table) const
{
    const std::uint32_t count = table.count();
    const std::uint32_t rounds = refinementRounds(count);
    for (std::uint32_t j = 1; j <= count; ++j)
        table[j].position = walkAndRefine(table[j].position, j, rounds);
}

std::uint32_t PointFinder::snapToLowSample(std::uint32_t position) const
{
    const std::int64_t BlockSize = scaled(kSnapBlock);
    const std::int64_t h = BlockSize / 2;
    if (h < 2) // no two frames before the point to choose from
        return position;
    const std::int64_t start = position - h * m_frameBytes;
    const auto s = [&](std::int64_t f) { return std::abs(sampleAt(start + f * m_frameBytes)); };
    // The reference is the magnitude of the frame just before the point; the walk goes
    // backward when the frame before that is quieter still, else forward from the point.
    std::int32_t a = s(h - 1);
    const int d = s(h - 2) < a ? -1 : 1;
    bool taken = false;
    std::int64_t offset = 0;
    // The silence past the end of the data is measured but never chosen: a point stays on a
    // frame of the data.
    const auto inData = [&](std::int64_t f) { return start + f * m_frameBytes + 2 <= m_length; };
    for (std::int64_t c = h + d; c > 0 && c < 2 * BlockSize && inData(c - 1); c += d) {
        const std::int32_t v = s(c - 1);
        if (v > a)
            break;
        a = v;
        offset = c - 1;
        taken = true;
    }
    if (!taken || a >= kSnapLimit)
        return position;
    return static_cast<std::uint32_t>(std::max<std::int64_t>(0, start + offset * m_frameBytes));
}

void PointFinder::measureLevels(PointTable& table) const
{
    measureLevels(table, nullptr);
}

void PointFinder::measureLevels(PointTable& table, const BlockPeaks* peaks) const
{
    const std::uint32_t count = table.count();
    // following[j]: the position of the first slot after j with j's channel mark.
    std::vector<std::uint32_t> following(count + 1);
    std::array<std::uint32_t, 256> next;
    next.fill(count + 1);
    for (std::uint32_t j = count; j >= 1; --j) {
        following[j] = table[next[table[j].channel]].position;
        next[table[j].channel] = j;
    }
    m_pool.forEach(count, m_pool.grainFor(count, kLeastPointsPerPart),
        [&](std::size_t begin, std::size_t end) {
            for (std::size_t j = begin + 1; j <= end; ++j) {
                if (j + kPrefetchAhead <= end) {
                    // The swing before the point and the start of the one after it.
                    const std::int64_t ahead
                        = table[static_cast<std::uint32_t>(j + kPrefetchAhead)].position;
                    prefetch(ahead - (kBeforeGap + kBeforeFrames) * m_frameBytes,
                        ahead + FindSize * m_frameBytes);
                }
                SlicePoint& p = table[static_cast<std::uint32_t>(j)];
                const std::int64_t position = p.position;
                const std::int64_t frames = std::max<std::int64_t>(
                    1, (std::int64_t(following[j]) - position) / m_frameBytes);
                std::int32_t level = swing(position - kSwingLead * m_frameBytes, frames, peaks);
                const std::int32_t before
                    = swing(position - (kBeforeGap + kBeforeFrames - 1) * m_frameBytes,
                        kBeforeFrames, peaks);
                if (level == 0)
                    level = 1;
                p.level = roundHalfEven(static_cast<double>(level - before)
                    / static_cast<double>(level + 1) * kLevelScale);
            }
        });
}

} // namespace sw
