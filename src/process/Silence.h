#pragma once

#include "process/ProcessWorker.h"

#include <utility>
#include <vector>

namespace sw {

// The points after stripping: locked points at the junctions, the old points moved with
// the data, or a new search.
enum class StripPointMode { SetBetween = 0, KeepOld = 1, Recut = 2 };

struct StripSilenceOptions {
    int threshold = 20; // 1..61
    int gap = 10000; // 10..15000
    StripPointMode pointMode = StripPointMode::SetBetween;
    bool addAtCurrentLength = false; // level of the junction points: threshold + 10
    bool smooth = false; // refine the junction points with a keep-points search
};

// Strip silence: finds the quiet gaps (the first one needs 50 frames, every later one the
// gap setting, both times the channel count) and closes the sample up without them.
class Silence final : public ProcessWorker {
public:
    using Region = std::pair<std::uint32_t, std::uint32_t>; // bytes [first, second)

    Silence(ProcessContext& context, std::unique_ptr<CopyFile> copy, StripSilenceOptions options);

    // The quiet regions of the data, as the scan finds them.
    static std::vector<Region> findRegions(
        const SampleDocument& doc, int threshold, std::uint32_t gap);

private:
    void process() override;
    void rebuild(const std::vector<Region>& regions);
    void setJunctionPoints(const std::vector<Region>& regions);
    void keepOldPoints(const std::vector<Region>& regions);

    StripSilenceOptions m_options;
    PointTable m_oldPoints;
};

} // namespace sw
