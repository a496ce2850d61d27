/*
 * Copies the data, then complements the in-scope samples; unlike negation this cannot leave 16
 * bits, as -32768 becomes 32767.
 */
#include "process/InvertWorker.h"

namespace sw {

InvertWorker::InvertWorker(ProcessContext& context, std::unique_ptr<CopyFile> copy)
    : ProcessWorker(context, std::move(copy))
{
}

void InvertWorker::process()
{
    copyData(0, m_doc.dataLength());
    transformBlocks([](std::int16_t* p, std::uint32_t n, std::uint32_t stride) {
        for (std::uint32_t k = 0; k < n; ++k)
            p[k * stride] = static_cast<std::int16_t>(~p[k * stride]);
    });
}

} // namespace sw
