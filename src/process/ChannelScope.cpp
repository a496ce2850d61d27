/*
 * Turns the channel selection into a start index and stride over interleaved samples: channel 2
 * alone gives samples 1, 3, 5.
 */
#include "process/ChannelScope.h"

#include "document/SampleDocument.h"

namespace sw {

ChannelScope ChannelScope::of(const SampleDocument& doc)
{
    if (!doc.stereo() || doc.firstChannel != doc.lastChannel)
        return ChannelScope {};
    return ChannelScope { doc.firstChannel == 1 ? 0u : 1u, 2 };
}

} // namespace sw
