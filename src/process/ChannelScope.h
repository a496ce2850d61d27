#pragma once

#include <cstdint>

namespace sw {

struct SampleDocument;

// The samples a whole-sample transformation changes: all of them, or in stereo with one
// channel selected only that channel's, the other's being copied unchanged.
struct ChannelScope {
    std::uint32_t first = 0; // index of the first changed sample
    std::uint32_t stride = 1; // samples from one changed sample to the next

    static ChannelScope of(const SampleDocument& doc);
    bool all() const { return stride == 1; }
};

} // namespace sw
