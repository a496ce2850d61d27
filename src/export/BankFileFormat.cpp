/*
 * Adds up the sample bytes a pass will write, so its limits are checked before the file enters the
 * plan.
 */
#include "export/BankFileFormat.h"

#include "util/OutputPlan.h"

namespace sw {

void BankFileFormat::plan(OutputPlan& plan, const std::string& path, const BankPass& pass) const
{
    plan.addFile(path, sampleBytes(path, pass));
}

std::uint64_t BankFileFormat::sampleBytes(const std::string& path, const BankPass& pass)
{
    std::uint64_t total = 0;
    for (const BankSample& s : pass.samples) {
        const std::uint32_t length = pass.writer.smoothedLength(s.byteLength);
        pass.writer.checkDataLength(path, length, s.outputChannels);
        total += length;
    }
    // The 64-bit sum cannot wrap here, though each sample's length has only 32 bits.
    pass.writer.checkDataLength(path, total, 1);
    return total;
}

} // namespace sw
