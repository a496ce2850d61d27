#pragma once

#include "process/ProcessWorker.h"

namespace sw {

// Quantise: level L (0..8) keeps L significant bits: s becomes q × (s div q), q = 2^(16 − L),
// the division truncating toward zero.
class QuantiseWorker final : public ProcessWorker {
public:
    static constexpr int kMaxLevel = 8;

    QuantiseWorker(ProcessContext& context, std::unique_ptr<CopyFile> copy, int level);

    static std::int16_t quantise(int level, std::int16_t sample);

private:
    void process() override;

    int m_level;
};

} // namespace sw
