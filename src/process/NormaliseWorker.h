#pragma once

#include "process/ProcessWorker.h"

namespace sw {

struct NormaliseOptions {
    std::int32_t percentage = 100;
    bool dcCentre = true; // "D.C. center"
};

// Normalise: removes the DC offset (when asked) and scales the largest excursion of the
// in-scope samples to the percentage of full scale, in extended precision. Results above
// full scale are clipped. A sample that is all DC cannot be scaled: the infinite gain makes
// the checked truncation of the first sample fail, before anything is written.
class NormaliseWorker final : public ProcessWorker {
public:
    NormaliseWorker(
        ProcessContext& context, std::unique_ptr<CopyFile> copy, NormaliseOptions options);

    // trunc(gain × (s − d)), clipped to 16 bits; raises InvalidOperation for an infinite or
    // undefined value.
    static std::int16_t scale(long double gain, long double offset, std::int16_t sample);

private:
    void process() override;

    NormaliseOptions m_options;
};

} // namespace sw
