#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace sw {

class ThreadPool;

// The largest and smallest sample of every block, indexed like the ranges: [c * blocks + k].
struct BlockPeaks {
    std::vector<std::int16_t> high;
    std::vector<std::int16_t> low;
};

// The measure onset detection takes of every block: the upper minus the lower envelope of
// the pre-emphasised samples. A block's envelopes start from zero and the filter looks back
// only one sample, so the blocks are measured independently: in parts over the pool, and
// several blocks side by side in the vector lanes. Every value is the one a plain pass
// block after block computes, bit for bit.
//
// samples: interleaved, `channels` (1 or 2) per frame; blocks of PointFinder::FindSize
// frames from the first frame. out[c * blocks + k]: block k (0-based) of channel c (0 = left
// or mono). Runs the fastest build the processor has. With peaks, also the largest and
// smallest raw sample of every block, taken while the block is at hand.
void measureBlockRanges(const std::int16_t* samples, int channels, std::size_t blocks, double* out,
    ThreadPool& pool, BlockPeaks* peaks = nullptr);

// The same with the build for vectors of `width` doubles, one of blockRangeWidths(): 2 is
// the portable build, 4 the one for AVX2 and FMA. Each build can so be checked on a
// processor that runs it.
void measureBlockRanges(const std::int16_t* samples, int channels, std::size_t blocks, double* out,
    ThreadPool& pool, int width, BlockPeaks* peaks = nullptr);
std::vector<int> blockRangeWidths();

} // namespace sw
