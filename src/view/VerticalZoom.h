#pragma once

namespace sw {

// The trace's vertical scale around its zero line: x1 to x64 by doubling, for quiet tails.
struct VerticalZoom {
    static constexpr int kMin = 1;
    static constexpr int kMax = 64;

    static constexpr int in(int factor) { return factor >= kMax ? kMax : factor * 2; }
    static constexpr int out(int factor) { return factor <= kMin ? kMin : factor / 2; }
};

} // namespace sw
