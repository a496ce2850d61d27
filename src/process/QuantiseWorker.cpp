#include "process/QuantiseWorker.h"

namespace sw {

QuantiseWorker::QuantiseWorker(ProcessContext& context, std::unique_ptr<CopyFile> copy, int level)
    : ProcessWorker(context, std::move(copy))
    , m_level(level < 0 ? 0 : (level > kMaxLevel ? kMaxLevel : level))
{
}

std::int16_t QuantiseWorker::quantise(int level, std::int16_t sample)
{
    // q × (s div q) for q = 2^(16 − level): the low bits of the magnitude cleared.
    const std::int32_t keep = ~((std::int32_t(1) << (16 - level)) - 1);
    const std::int32_t v = sample;
    return static_cast<std::int16_t>(v >= 0 ? (v & keep) : -((-v) & keep));
}

void QuantiseWorker::process()
{
    copyData(0, m_doc.dataLength());
    transformBlocks([this](std::int16_t* p, std::uint32_t n, std::uint32_t stride) {
        for (std::uint32_t k = 0; k < n; ++k)
            p[k * stride] = quantise(m_level, p[k * stride]);
    });
}

} // namespace sw
