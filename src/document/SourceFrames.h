#pragma once

#include "util/PageMemory.h"

#include <cstddef>
#include <span>

namespace sw {

// The samples of a converted document's source at its own resolution, as readSourceFrames
// gives them. The memory starts unzeroed, in huge pages where the system has them, so that
// the parts reading it in parallel are the first to touch it: a hundred megabytes are neither
// zeroed nor faulted in on one thread first.
class SourceFrames {
public:
    SourceFrames() = default;
    explicit SourceFrames(std::size_t samples)
        : m_memory(samples * sizeof(float))
        , m_samples(samples)
    {
    }

    float* data() { return reinterpret_cast<float*>(m_memory.data()); }
    std::span<const float> samples() const
    {
        return { reinterpret_cast<const float*>(m_memory.data()), m_samples };
    }
    std::size_t size() const { return m_samples; }

private:
    PageMemory m_memory;
    std::size_t m_samples = 0;
};

} // namespace sw
