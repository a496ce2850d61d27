/*
 * Rounds each in-scope sample toward zero to a multiple of a step set by the level.
 */
#include "process/TQuantThread.h"

namespace sw {

TQuantThread::TQuantThread(ProcessContext& context, std::unique_ptr<CopyFile> copy, int level)
    : ProcessWorker(context, std::move(copy))
    , m_level(level < 0 ? 0 : (level > kMaxLevel ? kMaxLevel : level))
{
}

std::int16_t TQuantThread::quantise(int level, std::int16_t sample)
{
    // Level 4 gives q = 4096, so 5000 becomes 4096 and -5000 becomes -4096; level 0 gives 65536,
    // which turns every sample into 0.
    const std::int32_t q = std::int32_t(1) << (16 - level);
    return static_cast<std::int16_t>(q * (sample / q));
}

void TQuantThread::process()
{
    copyData(0, m_doc.dataLength());
    transformBlocks([this](std::int16_t* p, std::uint32_t n, std::uint32_t stride) {
        for (std::uint32_t k = 0; k < n; ++k)
            p[k * stride] = quantise(m_level, p[k * stride]);
    });
}

} // namespace sw
