#include "document/TempoDetector.h"

#include "document/SampleDocument.h"
#include "document/Tempo.h"
#include "util/CacheHint.h"
#include "util/ThreadPool.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace sw {

namespace {
    // Points closer than this are one hit: the two channels' points of split mode, or a
    // flam.
    constexpr double kMergeSeconds = 0.025;
    // Hits further apart than this are not compared: tempo drifts in long recordings, and
    // four beats at the slowest tempo are enough to tell one period from another.
    constexpr double kMaxLag = 4.5;
    constexpr double kLagBin = 0.001;
    constexpr double kBpmStep = 0.25;
    // Periods closer than this share are one.
    constexpr double kSamePeriod = 0.01;
    // How far apart in time the finder places hits that are played together; the line
    // through two hits is chosen by a narrower measure, or a line between two groups of
    // hits would win over the line through one.
    constexpr double kTimingSpread = 0.0015;
    constexpr double kChoosingSpread = 0.0005;
    // The beat grid is laid anew every so many beats, for the same reason as kMaxLag.
    constexpr double kSegmentBeats = 16.0;
    // The strongest hits of a segment tried as its beat phase, and as ends of a fitted line.
    constexpr std::size_t kPhaseTrials = 4;
    constexpr std::size_t kLineTrials = 6;
    // The share of a beat a region may miss or exceed and still hold whole beats.
    constexpr double kBeatSlack = 0.1;
    // Window after a point in which its loudness is measured.
    constexpr double kLoudnessSeconds = 0.01;
    // How wide the tempo prior is, in octaves either side of 120 BPM: it only breaks ties.
    constexpr double kPriorOctaves = 2.0;
    constexpr double kWholeBarsFactor = 1.0;
    constexpr double kPartBarFactor = 0.85;
    // Lines of the beat's subdivisions lie closer together: a hit must come closer to count.
    constexpr double kSubdivisionTolerance = 0.5;
    // Enough hits for the full confidence.
    constexpr double kConfidentHits = 5.0;
    // From so many hits on, the passes over them are shared out over the thread pool: below,
    // waking the threads would cost more than the passes.
    constexpr std::size_t kSideBySideHits = 256;
    // Points whose loudness windows are fetched into the caches while earlier ones are read.
    constexpr std::size_t kPrefetchAhead = 4;

    // How far a hit may sit from a grid line and still count, given the beat period.
    double tolerance(double period)
    {
        return std::clamp(0.07 * period, 0.015, 0.05);
    }

    double closeness(double distance, double tol)
    {
        // Hits a tolerance off or more skip the division: they count nothing either way.
        const double far = std::abs(distance);
        return far < tol ? 1.0 - far / tol : 0.0;
    }

    // The parts a loop of `jobs` over the hits is shared out in: one part below
    // kSideBySideHits.
    std::size_t grainFor(std::size_t hits, std::size_t jobs, std::size_t least)
    {
        return hits < kSideBySideHits ? jobs : ThreadPool::shared().grainFor(jobs, least);
    }

    // std::round, halves away from zero, without the library call it costs on the baseline
    // instruction set: the fits round a few times per hit and candidate.
    double nearest(double x)
    {
        // Adding and taking away 1.5 * 2^52 leaves x rounded to the nearest integer, halves to
        // the even one; a half is then put away from zero, as is the sign of a zero.
        constexpr double kShift = 6755399441055744.0;
        if (!(std::abs(x) < kShift / 3.0))
            return std::round(x);
        const double even = (x + kShift) - kShift;
        return std::abs(x - even) == 0.5 ? x + std::copysign(0.5, x) : std::copysign(even, x);
    }

    // Distance of x from the nearest multiple of period.
    double offGrid(double x, double period)
    {
        return x - period * nearest(x / period);
    }

    // Sorted, one entry a hit, the strongest weighing 1.
    std::vector<TempoOnset> mergedHits(std::vector<TempoOnset> onsets)
    {
        std::erase_if(onsets, [](const TempoOnset& o) { return !(o.weight > 0.0); });
        const auto earlier
            = [](const TempoOnset& a, const TempoOnset& b) { return a.seconds < b.seconds; };
        // The finder's points come in order, and sorting them again costs more than the
        // merge. Which of several hits at one time comes first does not change the merge.
        if (!std::is_sorted(onsets.begin(), onsets.end(), earlier))
            std::sort(onsets.begin(), onsets.end(), earlier);
        std::vector<TempoOnset> hits;
        hits.reserve(onsets.size());
        double groupStart = 0.0;
        for (const TempoOnset& o : onsets) {
            if (!hits.empty() && o.seconds - groupStart < kMergeSeconds) {
                if (o.weight > hits.back().weight)
                    hits.back() = { o.seconds, o.weight };
                continue;
            }
            groupStart = o.seconds;
            hits.push_back(o);
        }
        double strongest = 0.0;
        for (const TempoOnset& h : hits)
            strongest = std::max(strongest, h.weight);
        for (TempoOnset& h : hits)
            h.weight /= strongest;
        return hits;
    }

    // std::lround of a bin number, without the library call that would cost more than the
    // rest of a pair's work.
    std::size_t nearestBin(double x)
    {
        const auto whole = static_cast<std::size_t>(x);
        return whole + static_cast<std::size_t>(x - static_cast<double>(whole) >= 0.5);
    }

    // Adds the weight of every pair of hits less than kMaxLag apart whose lag falls in bins
    // [from, to) to its bin, in the order one pass over all the pairs takes: each bin's sum
    // is the same however the bins are shared out. Returns the longest of those lags.
    double addPairs(const std::vector<TempoOnset>& hits, std::vector<double>& bins,
        std::size_t from, std::size_t to)
    {
        double longest = 0.0;
        // The first hit whose lag from hit i reaches bin `from`: lags only shrink as i moves
        // on, so it never moves back.
        std::size_t first = 0;
        for (std::size_t i = 0; i < hits.size(); ++i) {
            first = std::max(first, i + 1);
            for (; first < hits.size(); ++first) {
                const double lag = hits[first].seconds - hits[i].seconds;
                if (lag > kMaxLag || nearestBin(lag / kLagBin) >= from)
                    break;
            }
            for (std::size_t j = first; j < hits.size(); ++j) {
                const double lag = hits[j].seconds - hits[i].seconds;
                const std::size_t bin = nearestBin(lag / kLagBin);
                if (lag > kMaxLag || bin >= to)
                    break;
                bins[bin] += hits[i].weight * hits[j].weight;
                longest = std::max(longest, lag);
            }
        }
        return longest;
    }

    // How strongly pairs of hits lie whole periods apart, per period compared.
    class LagHistogram {
    public:
        explicit LagHistogram(const std::vector<TempoOnset>& hits)
        {
            std::vector<double> bins(static_cast<std::size_t>(kMaxLag / kLagBin) + 2, 0.0);
            // On a long recording each thread gathers the pairs of its own stretch of lags.
            ThreadPool& pool = ThreadPool::shared();
            const std::size_t grain = hits.size() < kSideBySideHits
                ? bins.size()
                : (bins.size() + pool.threads() - 1) / pool.threads();
            std::vector<double> longest((bins.size() + grain - 1) / grain, 0.0);
            pool.forEach(bins.size(), grain, [&](std::size_t from, std::size_t to) {
                longest[from / grain] = addPairs(hits, bins, from, to);
            });
            m_longest = *std::max_element(longest.begin(), longest.end());
            // Running sums of the weights and of weight times lag: the triangle around each
            // multiple of a period then costs four look-ups, whatever its width.
            m_weights.assign(bins.size() + 1, 0.0);
            m_moments.assign(bins.size() + 1, 0.0);
            for (std::size_t b = 0; b < bins.size(); ++b) {
                m_weights[b + 1] = m_weights[b] + bins[b];
                m_moments[b + 1] = m_moments[b] + bins[b] * static_cast<double>(b) * kLagBin;
            }
        }

        double score(double period) const
        {
            const double tol = tolerance(period);
            const int multiples = static_cast<int>((m_longest + tol) / period);
            if (multiples < 1)
                return 0.0;
            const double last = static_cast<double>(m_weights.size() - 2);
            double sum = 0.0;
            for (int m = 1; m <= multiples; ++m) {
                const double centre = m * period;
                const double lo = std::max(0.0, std::ceil((centre - tol) / kLagBin));
                const double mid = std::min(last, std::floor(centre / kLagBin));
                const double hi = std::min(last, std::floor((centre + tol) / kLagBin));
                // Rising side: w (1 - (centre - x) / tol); falling side: w (1 - (x - centre) /
                // tol).
                const auto [w1, x1] = range(lo, mid);
                const auto [w2, x2] = range(mid + 1.0, hi);
                sum += w1 * (1.0 - centre / tol) + x1 / tol + w2 * (1.0 + centre / tol) - x2 / tol;
            }
            return sum / multiples;
        }

    private:
        // Sums of weight and of weight times lag over bins [from, to].
        std::pair<double, double> range(double from, double to) const
        {
            if (to < from)
                return { 0.0, 0.0 };
            const auto a = static_cast<std::size_t>(from);
            const auto b = static_cast<std::size_t>(to) + 1;
            return { m_weights[b] - m_weights[a], m_moments[b] - m_moments[a] };
        }

        std::vector<double> m_weights;
        std::vector<double> m_moments;
        double m_longest = 0.0;
    };

    double weightOf(const TempoOnset& hit)
    {
        return hit.weight;
    }
    double weightOf(double weight)
    {
        return weight;
    }

    // The indices of the `count` heaviest of items [begin, stop): the trials of a search that
    // would cost the square of a long recording's hits if it tried them all.
    template <typename T>
    std::vector<std::size_t> strongest(
        const std::vector<T>& items, std::size_t begin, std::size_t stop, std::size_t count)
    {
        std::vector<std::size_t> order(stop - begin);
        for (std::size_t i = 0; i < order.size(); ++i)
            order[i] = begin + i;
        if (order.size() > count) {
            std::nth_element(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(count),
                order.end(), [&](std::size_t a, std::size_t b) {
                    return weightOf(items[a]) > weightOf(items[b]);
                });
            order.resize(count);
        }
        return order;
    }

    // The hits of a stretch of at most kSegmentBeats beats, [begin, stop), and the time of
    // the beat line that puts the most of their weight on the grid.
    struct Segment {
        double start = 0.0;
        double end = 0.0;
        std::size_t begin = 0;
        std::size_t stop = 0;
        double phase = 0.0;
        double onGrid = 0.0; // weight on the grid
    };

    // The consecutive segments that cover the hits, their phases not yet found.
    std::vector<Segment> segmentsOf(const std::vector<TempoOnset>& hits, double period)
    {
        std::vector<Segment> segments;
        Segment seg;
        seg.start = hits.front().seconds;
        while (seg.begin < hits.size()) {
            seg.end = seg.start + kSegmentBeats * period;
            seg.stop = seg.begin;
            while (seg.stop < hits.size() && hits[seg.stop].seconds < seg.end)
                ++seg.stop;
            segments.push_back(seg);
            seg.begin = seg.stop;
            seg.start = seg.end;
        }
        return segments;
    }

    // Of the segment's strongest hits, the one whose beat grid holds the most weight becomes
    // its phase; an empty segment keeps the phase it has.
    void findPhase(const std::vector<TempoOnset>& hits, double period, Segment& seg)
    {
        const double tol = tolerance(period);
        const std::vector<std::size_t> trials = strongest(hits, seg.begin, seg.stop, kPhaseTrials);
        // One pass over the hits for all the trials: their sums are independent of each
        // other, and each still adds the hits up in order.
        std::array<double, kPhaseTrials> sums {};
        for (std::size_t i = seg.begin; i < seg.stop; ++i)
            for (std::size_t t = 0; t < trials.size(); ++t)
                sums[t] += hits[i].weight
                    * closeness(offGrid(hits[i].seconds - hits[trials[t]].seconds, period), tol);
        seg.onGrid = -1.0;
        for (std::size_t t = 0; t < trials.size(); ++t) {
            if (sums[t] > seg.onGrid) {
                seg.onGrid = sums[t];
                seg.phase = hits[trials[t]].seconds;
            }
        }
    }

    // The segments of a period with their phases found. An empty segment takes the phase
    // before it.
    std::vector<Segment> phasedSegments(const std::vector<TempoOnset>& hits, double period)
    {
        std::vector<Segment> segments = segmentsOf(hits, period);
        for (std::size_t s = 0; s < segments.size(); ++s) {
            findPhase(hits, period, segments[s]);
            if (s > 0 && segments[s].begin == segments[s].stop)
                segments[s].phase = segments[s - 1].phase;
        }
        return segments;
    }

    // How much a hit this far off a fitted line still counts: Tukey's biweight, nothing from
    // three spreads off.
    double agreeing(double residual, double spread)
    {
        // Hits three spreads off or more skip the division: they count nothing either way.
        if (!(std::abs(residual) < 3.0 * spread))
            return 0.0;
        const double r = residual / (3.0 * spread);
        const double u = 1.0 - r * r;
        return u > 0.0 ? u * u : 0.0;
    }

    // Hits on a beat grid: beat number, time and weight.
    struct BeatHits {
        std::vector<double> beat;
        std::vector<double> time;
        std::vector<double> weight;
    };

    // time = intercept + slope * beat; precision: the weighted spread of the beats it rests on.
    struct Line {
        double intercept = 0.0;
        double slope = 0.0;
        double precision = 0.0;
    };

    double agreement(const BeatHits& h, const Line& line)
    {
        double sum = 0.0;
        for (std::size_t i = 0; i < h.beat.size(); ++i)
            sum += h.weight[i]
                * agreeing(h.time[i] - line.intercept - line.slope * h.beat[i], kChoosingSpread);
        return sum;
    }

    // Of the lines through two of the strongest hits, the one the others agree with most.
    Line bestPairLine(const BeatHits& h, Line line)
    {
        double best = agreement(h, line);
        const std::vector<std::size_t> ends = strongest(h.weight, 0, h.weight.size(), kLineTrials);
        for (const std::size_t i : ends) {
            for (const std::size_t j : ends) {
                if (j <= i)
                    continue;
                if (h.beat[j] == h.beat[i])
                    continue;
                Line through;
                through.slope = (h.time[j] - h.time[i]) / (h.beat[j] - h.beat[i]);
                through.intercept = h.time[i] - through.slope * h.beat[i];
                const double score = agreement(h, through);
                if (score > best) {
                    best = score;
                    line = through;
                }
            }
        }
        return line;
    }

    // The least-squares line with every hit weighted by how well it agrees with `near`.
    Line weightedLine(const BeatHits& h, const Line& near)
    {
        std::vector<double> w(h.beat.size());
        double sw = 0.0;
        double sn = 0.0;
        double st = 0.0;
        for (std::size_t i = 0; i < w.size(); ++i) {
            w[i] = h.weight[i]
                * agreeing(h.time[i] - near.intercept - near.slope * h.beat[i], kTimingSpread);
            sw += w[i];
            sn += w[i] * h.beat[i];
            st += w[i] * h.time[i];
        }
        if (sw <= 0.0)
            return {};
        const double nMean = sn / sw;
        const double tMean = st / sw;
        double snn = 0.0;
        double snt = 0.0;
        for (std::size_t i = 0; i < w.size(); ++i) {
            snn += w[i] * (h.beat[i] - nMean) * (h.beat[i] - nMean);
            snt += w[i] * (h.beat[i] - nMean) * (h.time[i] - tMean);
        }
        if (snn <= 0.0)
            return {};
        Line line;
        line.slope = snt / snn;
        line.intercept = tMean - line.slope * nMean;
        line.precision = snn;
        return line;
    }

    // The line through one segment's hits on the beat grid. A least-squares fit alone would
    // let one hit the finder placed a few milliseconds early tilt a one-bar loop's tempo, so
    // the fit starts from the line most hits agree with and weights every hit by that
    // agreement. An empty segment gives a line of no precision.
    Line segmentLine(const std::vector<TempoOnset>& hits, double period, const Segment& seg)
    {
        const double tol = tolerance(period);
        BeatHits h;
        h.beat.reserve(seg.stop - seg.begin);
        h.time.reserve(seg.stop - seg.begin);
        h.weight.reserve(seg.stop - seg.begin);
        for (std::size_t i = seg.begin; i < seg.stop; ++i) {
            const double beat = nearest((hits[i].seconds - seg.phase) / period);
            const double c = closeness(hits[i].seconds - seg.phase - beat * period, tol);
            if (c > 0.0) {
                h.beat.push_back(beat);
                h.time.push_back(hits[i].seconds);
                h.weight.push_back(hits[i].weight * c);
            }
        }
        return weightedLine(h, bestPairLine(h, { seg.phase, period, 0.0 }));
    }

    // For each start, the period of the lines fitted through its segments, averaged by how
    // precisely each fixes its own. Every segment of every start is fitted on its own: on a
    // long recording they run side by side.
    std::vector<double> fittedPeriods(
        const std::vector<TempoOnset>& hits, const std::vector<double>& starts)
    {
        struct Job {
            std::size_t start = 0;
            Segment segment;
            Line line;
        };
        std::vector<Job> jobs;
        for (std::size_t s = 0; s < starts.size(); ++s)
            for (const Segment& seg : segmentsOf(hits, starts[s]))
                jobs.push_back({ .start = s, .segment = seg, .line = {} });
        ThreadPool::shared().forEach(jobs.size(), grainFor(hits.size(), jobs.size(), 4),
            [&](std::size_t begin, std::size_t end) {
                for (std::size_t i = begin; i < end; ++i) {
                    Job& job = jobs[i];
                    findPhase(hits, starts[job.start], job.segment);
                    job.line = segmentLine(hits, starts[job.start], job.segment);
                }
            });
        std::vector<double> sums(starts.size(), 0.0);
        std::vector<double> weights(starts.size(), 0.0);
        for (const Job& job : jobs) {
            sums[job.start] += job.line.precision * job.line.slope;
            weights[job.start] += job.line.precision;
        }
        std::vector<double> periods(starts.size());
        for (std::size_t s = 0; s < starts.size(); ++s)
            periods[s] = weights[s] > 0.0 ? sums[s] / weights[s] : starts[s];
        return periods;
    }

    // How a beat grid of this period suits the hits: the share of their weight on it, and
    // how strongly its lines are filled.
    struct GridFit {
        double onGrid = 0.0;
        double filled = 0.0;
        // The share of the weight on the beat's 16ths or triplets: how rhythmic the hits are.
        double onSubdivisions = 0.0;
        double firstPhase = 0.0; // time of a beat line of the first segment
    };

    GridFit fitGrid(
        const std::vector<TempoOnset>& hits, double period, const std::vector<Segment>& segments)
    {
        const double tol = tolerance(period);
        const double first = hits.front().seconds;
        const double last = hits.back().seconds;
        double totalWeight = 0.0;
        for (const TempoOnset& h : hits)
            totalWeight += h.weight;

        GridFit fit;
        fit.firstPhase = first;
        double onGrid = 0.0;
        double onSubdivisions = 0.0;
        double filled = 0.0;
        double lines = 0.0;
        std::vector<double> strength;
        for (const Segment& seg : segments) {
            if (seg.begin == 0)
                fit.firstPhase = seg.phase;
            onGrid += seg.onGrid;
            for (std::size_t i = seg.begin; i < seg.stop; ++i) {
                const double d = hits[i].seconds - seg.phase;
                onSubdivisions += hits[i].weight
                    * std::max(closeness(offGrid(d, period / 4.0), tol * kSubdivisionTolerance),
                        closeness(offGrid(d, period / 3.0), tol * kSubdivisionTolerance));
            }
            const double from = std::max(seg.start, first) - tol;
            const double to = std::min(seg.end, last + tol);
            const auto lo = static_cast<long>(std::ceil((from - seg.phase) / period));
            const auto hi = static_cast<long>(std::floor((to - seg.phase) / period));
            if (hi < lo)
                continue;
            strength.assign(static_cast<std::size_t>(hi - lo + 1), 0.0);
            for (std::size_t i = seg.begin; i < seg.stop; ++i) {
                const long k = std::lround((hits[i].seconds - seg.phase) / period);
                if (k < lo || k > hi)
                    continue;
                const double s = hits[i].weight
                    * closeness(hits[i].seconds - seg.phase - static_cast<double>(k) * period, tol);
                double& slot = strength[static_cast<std::size_t>(k - lo)];
                slot = std::max(slot, s);
            }
            for (const double s : strength)
                filled += s;
            lines += static_cast<double>(strength.size());
        }
        fit.onGrid = onGrid / totalWeight;
        fit.onSubdivisions = onSubdivisions / totalWeight;
        fit.filled = lines > 0.0 ? filled / lines : 0.0;
        return fit;
    }

    struct Candidate {
        double period = 0.0;
        double score = 0.0;
        GridFit fit;
    };

    // Beat lines of the fit fall on the region start (the first hit may not have been found).
    bool beatAtStart(const GridFit& fit, double period)
    {
        return std::abs(offGrid(fit.firstPhase, period)) < tolerance(period);
    }

    double beatsIn(double regionSeconds, double period)
    {
        return regionSeconds / period;
    }

    bool holdsWholeBeats(double regionSeconds, const Candidate& c)
    {
        const double beats = beatsIn(regionSeconds, c.period);
        return std::round(beats) >= 1.0 && std::abs(beats - std::round(beats)) <= kBeatSlack
            && beatAtStart(c.fit, c.period);
    }

    Candidate judge(const std::vector<TempoOnset>& hits, double period, double regionSeconds)
    {
        Candidate c;
        c.period = period;
        c.fit = fitGrid(hits, period, phasedSegments(hits, period));
        const double octaves = std::log2(60.0 / period / 120.0) / kPriorOctaves;
        const double prior = std::exp(-0.5 * octaves * octaves);
        const bool wholeBars = holdsWholeBeats(regionSeconds, c)
            && std::lround(beatsIn(regionSeconds, period)) % 4 == 0;
        c.score
            = c.fit.onGrid * c.fit.filled * prior * (wholeBars ? kWholeBarsFactor : kPartBarFactor);
        return c;
    }

    // Periods (seconds) of the highest peaks of the lag histogram over the range.
    std::vector<double> peakPeriods(
        const LagHistogram& histogram, std::size_t hits, const TempoRange& range)
    {
        std::vector<double> bpm;
        for (double t = range.slowest; t <= range.fastest + 1e-9; t += kBpmStep)
            bpm.push_back(t);
        std::vector<double> scores(bpm.size());
        ThreadPool::shared().forEach(
            bpm.size(), grainFor(hits, bpm.size(), 16), [&](std::size_t begin, std::size_t end) {
                for (std::size_t i = begin; i < end; ++i)
                    scores[i] = histogram.score(60.0 / bpm[i]);
            });
        const double top = *std::max_element(scores.begin(), scores.end());
        std::vector<std::pair<double, double>> peaks;
        for (std::size_t i = 0; i < scores.size(); ++i) {
            const bool rises = i == 0 || scores[i] > scores[i - 1];
            const bool falls = i + 1 == scores.size() || scores[i] >= scores[i + 1];
            if (rises && falls && scores[i] > 0.0 && scores[i] >= 0.5 * top)
                peaks.emplace_back(scores[i], 60.0 / bpm[i]);
        }
        std::sort(peaks.begin(), peaks.end(), std::greater<>());
        std::vector<double> periods;
        for (std::size_t i = 0; i < peaks.size() && i < 3; ++i)
            periods.push_back(peaks[i].second);
        return periods;
    }
} // namespace

TempoEstimate estimateTempo(
    std::vector<TempoOnset> onsets, double regionSeconds, const TempoRange& range)
{
    const std::vector<TempoOnset> hits = mergedHits(std::move(onsets));
    if (hits.size() < 2 || !(regionSeconds > 0.0) || !(range.slowest > 0.0)
        || range.fastest < range.slowest)
        return {};

    const LagHistogram histogram(hits);
    const double shortest = 60.0 / range.fastest;
    const double longest = 60.0 / range.slowest;
    // Periods the peaks and their double and half share are fitted once.
    std::vector<double> starts;
    for (const double peak : peakPeriods(histogram, hits.size(), range)) {
        for (const double factor : { 1.0, 2.0, 0.5 }) {
            const double start = peak * factor;
            if (std::none_of(starts.begin(), starts.end(),
                    [start](double s) { return std::abs(s / start - 1.0) < kSamePeriod; }))
                starts.push_back(start);
        }
    }
    std::vector<double> periods;
    for (const double period : fittedPeriods(hits, starts)) {
        if (period < shortest * 0.999 || period > longest * 1.001)
            continue;
        if (std::none_of(periods.begin(), periods.end(),
                [period](double p) { return std::abs(p / period - 1.0) < kSamePeriod; }))
            periods.push_back(period);
    }
    std::vector<Candidate> candidates(periods.size());
    // Each judgement lays its grid and passes over all the hits, independently of the
    // others: on a long recording they run side by side.
    ThreadPool::shared().forEach(candidates.size(), grainFor(hits.size(), periods.size(), 1),
        [&](std::size_t begin, std::size_t end) {
            for (std::size_t i = begin; i < end; ++i)
                candidates[i] = judge(hits, periods[i], regionSeconds);
        });
    if (candidates.empty())
        return {};
    const Candidate& best = *std::max_element(candidates.begin(), candidates.end(),
        [](const Candidate& a, const Candidate& b) { return a.score < b.score; });

    TempoEstimate e;
    e.confidence = best.fit.onSubdivisions * best.fit.filled
        * std::min(1.0, static_cast<double>(hits.size() - 1) / (kConfidentHits - 1.0));
    const double beats = beatsIn(regionSeconds, best.period);
    std::int64_t total = 0;
    if (holdsWholeBeats(regionSeconds, best)) {
        total = std::llround(beats);
        e.tempo = 60.0 * static_cast<double>(total) / regionSeconds;
        e.wholeBeats = true;
    } else {
        total = static_cast<std::int64_t>(std::floor(beats + kBeatSlack));
        e.tempo = 60.0 / best.period;
    }
    e.bars = static_cast<std::int32_t>(std::min<std::int64_t>(total / 4, 32767));
    e.beats = static_cast<std::int32_t>(total % 4);
    return e;
}

std::vector<TempoOnset> regionOnsets(const SampleDocument& doc, const PointTable& points)
{
    std::vector<TempoOnset> onsets;
    const std::int64_t channels = doc.format.channels;
    const std::int64_t frameBytes
        = static_cast<std::int64_t>(doc.format.bytesPerSample()) * channels;
    const double rate = doc.format.sampleRate;
    if (frameBytes == 0 || rate <= 0.0)
        return onsets;
    const std::int64_t frames = doc.dataLength() / frameBytes;
    const std::int64_t leftFrame = doc.leftLocator / frameBytes;
    const std::int64_t rightFrame = std::min<std::int64_t>(doc.rightLocator / frameBytes, frames);
    const auto window = static_cast<std::int64_t>(std::lround(kLoudnessSeconds * rate));
    const std::int16_t* samples = doc.buffer.samples();
    std::vector<std::uint32_t> inRegion;
    for (std::uint32_t j = 1; j <= points.count(); ++j) {
        const std::int64_t frame = points[j].position / frameBytes;
        if (points[j].level > 0 && frame >= leftFrame && frame < rightFrame)
            inRegion.push_back(j);
    }
    onsets.resize(inRegion.size());
    // A long recording's points each read their own stretch of the sample: side by side.
    ThreadPool& pool = ThreadPool::shared();
    pool.forEach(inRegion.size(), pool.grainFor(inRegion.size(), 64),
        [&](std::size_t begin, std::size_t stop) {
            for (std::size_t n = begin; n < stop; ++n) {
                if (n + kPrefetchAhead < stop) {
                    const std::int64_t ahead
                        = points[inRegion[n + kPrefetchAhead]].position / frameBytes;
                    const std::int64_t until = std::min(frames, ahead + window) * channels;
                    prefetchBytes(samples + ahead * channels, samples + until);
                }
                const SlicePoint& p = points[inRegion[n]];
                const std::int64_t frame = p.position / frameBytes;
                // Highest and lowest apart: the loop then runs on whole vectors of samples.
                std::int16_t highest = 0;
                std::int16_t lowest = 0;
                const std::int64_t end = std::min(frames, frame + window) * channels;
                for (std::int64_t i = frame * channels; i < end; ++i) {
                    highest = std::max(highest, samples[i]);
                    lowest = std::min(lowest, samples[i]);
                }
                const int peak = std::max<int>(highest, -static_cast<int>(lowest));
                const double weight = peak / 32768.0
                    * std::min(1.0, static_cast<double>(p.level) / SampleDocument::kSliderMax);
                onsets[n] = { static_cast<double>(frame - leftFrame) / rate, weight };
            }
        });
    return onsets;
}

TempoEstimate detectTempo(const SampleDocument& doc, const TempoRange& range)
{
    return detectTempo(doc, doc.points, range);
}

TempoEstimate detectTempo(
    const SampleDocument& doc, const PointTable& points, const TempoRange& range)
{
    const std::int64_t frameBytes
        = static_cast<std::int64_t>(doc.format.bytesPerSample()) * doc.format.channels;
    if (frameBytes == 0 || doc.format.sampleRate == 0 || doc.rightLocator <= doc.leftLocator)
        return {};
    const double seconds = static_cast<double>(doc.rightLocator - doc.leftLocator)
        / static_cast<double>(frameBytes) / doc.format.sampleRate;
    return estimateTempo(regionOnsets(doc, points), seconds, range);
}

bool TempoEstimate::clear() const
{
    return confidence >= kConfidentTempo && (bars > 0 || beats > 0);
}

std::string tempoOfferText(const TempoEstimate& estimate)
{
    const auto count = [](std::int32_t n, const char* one, const char* many) {
        return std::to_string(n) + " " + (n == 1 ? one : many);
    };
    std::string length;
    if (estimate.bars > 0)
        length = count(estimate.bars, "bar", "bars");
    if (estimate.beats > 0) {
        if (!length.empty())
            length += ' ';
        length += count(estimate.beats, "beat", "beats");
    }
    char tempo[32];
    std::snprintf(tempo, sizeof tempo, "%.1f", estimate.tempo);
    return std::string("\u2248 ") + tempo + " BPM, " + length + " \u2014 click to use";
}

bool offersTempo(const SampleDocument& doc, const TempoEstimate& estimate)
{
    return estimate.clear() && doc.bars == 0 && doc.beats == 0;
}

std::string useTempoEstimate(SampleDocument& doc, const TempoEstimate& estimate)
{
    return UpdateTempo(doc, std::to_string(estimate.bars), std::to_string(estimate.beats))
        .value_or(tempoLabel(doc.tempo));
}

} // namespace sw
