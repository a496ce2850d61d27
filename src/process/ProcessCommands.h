#pragma once

#include "process/ChannelConvertWorker.h"
#include "process/NormaliseWorker.h"
#include "process/RandomiseWorker.h"
#include "process/Silence.h"

#include <cstdint>

namespace sw {

struct ProcessContext;

// The Process menu commands after their dialogs were confirmed. Each starts its worker and
// returns true, or shows its error message and returns false with the document unchanged;
// without a document they do nothing and return false.
// The worker completes on the main thread and then calls the context's finished().
bool startNormalise(ProcessContext& context, const NormaliseOptions& options);
bool startInvert(ProcessContext& context);
bool startQuantise(ProcessContext& context, int level);
bool startConvertChannels(ProcessContext& context, ChannelConversion conversion);
// Returns false without a message when no sample is open or the loop region holds 50
// bytes or less.
bool startStripSilence(ProcessContext& context, const StripSilenceOptions& options);
// Returns false without a message for an empty loop region.
bool startRandomise(ProcessContext& context, const RandomiseOptions& options);

// Adjust sample rate: the rate the sample plays and saves at, without resampling.
void adjustSampleRate(ProcessContext& context, std::uint32_t rate);

} // namespace sw
