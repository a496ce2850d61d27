#pragma once

#include <cstddef>
#include <cstdint>

namespace sw {

struct BlockPeaks;

// measureBlockRanges() for processors with AVX2 and FMA, which the caller checks: blocks
// [begin, end) in whole groups of sixteen lanes, lane l being channel l % channels of block
// l / channels of the group. Returns the block after the last group, from which the caller
// measures the rest.
std::size_t measureBlockRangesAvx2(const std::int16_t* samples, int channels, std::size_t begin,
    std::size_t end, std::size_t blocks, double* out, BlockPeaks* peaks);

} // namespace sw
