#pragma once

#include <cstddef>

namespace sw {

// Asks the processor to bring the bytes [begin, end) into its caches ahead of a read that
// jumps there, where its own prefetching cannot foresee the address.
inline void prefetchBytes(const void* begin, const void* end)
{
    constexpr std::ptrdiff_t kCacheLine = 64;
    const auto* from = static_cast<const char*>(begin);
    const auto* to = static_cast<const char*>(end);
    for (; from < to; from += kCacheLine)
        __builtin_prefetch(from);
}

} // namespace sw
