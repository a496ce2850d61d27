#pragma once

#include <array>
#include <atomic>
#include <cstddef>

namespace sw {

// A fixed-size queue between one producing and one consuming thread that never blocks and
// never allocates: the audio thread's way of talking to the rest of the program.
template <typename T, std::size_t Capacity> class SpscRing {
    static_assert((Capacity & (Capacity - 1)) == 0, "capacity must be a power of two");

public:
    bool push(const T& value)
    {
        const std::size_t tail = m_tail.load(std::memory_order_relaxed);
        if (tail - m_head.load(std::memory_order_acquire) == Capacity)
            return false;
        m_items[tail & (Capacity - 1)] = value;
        m_tail.store(tail + 1, std::memory_order_release);
        return true;
    }

    bool pop(T& value)
    {
        const std::size_t head = m_head.load(std::memory_order_relaxed);
        if (head == m_tail.load(std::memory_order_acquire))
            return false;
        value = m_items[head & (Capacity - 1)];
        m_head.store(head + 1, std::memory_order_release);
        return true;
    }

private:
    std::array<T, Capacity> m_items {};
    std::atomic<std::size_t> m_head { 0 };
    std::atomic<std::size_t> m_tail { 0 };
};

} // namespace sw
