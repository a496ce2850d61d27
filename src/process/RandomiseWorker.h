#pragma once

#include "process/ProcessWorker.h"

#include <optional>
#include <random>

namespace sw {

struct RandomiseOptions {
    bool keepPoints = false; // "Randomise and keep points"
    std::optional<std::uint64_t> seed; // a fixed seed for a repeatable order
};

// Randomise: rebuilds the loop region from its own segments in a random order, each used
// once. In split mode each selected channel is shuffled on its own and the other channel
// stays as it was. The generator is seeded once per run.
class RandomiseWorker final : public ProcessWorker {
public:
    static constexpr std::uint32_t kMaxSegments = 8192;

    // The bytes the run copies and may change: the region with its locators on frames.
    struct Span {
        std::uint32_t start = 0;
        std::uint32_t end = 0;
    };
    static Span regionOf(const SampleDocument& doc);

    RandomiseWorker(
        ProcessContext& context, std::unique_ptr<CopyFile> copy, RandomiseOptions options);

private:
    struct Piece {
        std::uint32_t start;
        std::uint32_t end;
    };

    void process() override;
    void complete() override;
    void shufflePass(std::uint32_t start, std::uint32_t end, int mark, bool oneChannel);
    void append(const Piece& piece, std::uint32_t& out, bool oneChannel);

    RandomiseOptions m_options;
    Span m_region;
    std::mt19937_64 m_random;
};

} // namespace sw
