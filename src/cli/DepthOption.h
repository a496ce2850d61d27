#pragma once

#include "document/SampleDepth.h"

namespace sw {
struct SampleDocument;
}

namespace sw::cli {

class ArgParser;

// --bits 16|24|32f of the commands that write samples.
void addDepthOption(ArgParser& p);
SampleDepth readDepthOption(const ArgParser& p);

// Ends the command (CommandError) when the document's samples cannot be written at depth.
void checkDepth(const SampleDocument& doc, SampleDepth depth);

} // namespace sw::cli
