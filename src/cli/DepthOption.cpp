/*
 * Turns --bits into a SampleDepth: addDepthOption must run before parsing, readDepthOption after
 * it, and checkDepth once the document is loaded.
 */
#include "cli/DepthOption.h"

#include "cli/ArgParser.h"
#include "cli/Commands.h"
#include "document/SampleDocument.h"
#include "document/SourceAudio.h"

namespace sw::cli {

void addDepthOption(ArgParser& p)
{
    p.option("bits");
}

SampleDepth readDepthOption(const ArgParser& p)
{
    const std::string bits = p.valueOr("bits", "16");
    if (bits == "16")
        return SampleDepth::Pcm16;
    if (bits == "24")
        return SampleDepth::Pcm24;
    // Spellings match exactly, so 32 or 32F ends in the UsageError below.
    if (bits == "32f")
        return SampleDepth::Float32;
    throw UsageError("--bits must be 16, 24 or 32f");
}

void checkDepth(const SampleDocument& doc, SampleDepth depth)
{
    if (const auto refusal = deepOutputRefusal(doc, depth))
        throw CommandError(*refusal);
}

} // namespace sw::cli
