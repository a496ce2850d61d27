#pragma once

#include "process/ProcessWorker.h"

namespace sw {

// The choices of the Convert dialog, in the order of its lists.
enum class ChannelConversion { MonoToStereo, UseLeft, UseRight, Merge };

// Convert channels: mono to stereo doubles every sample into a frame; stereo to mono keeps
// one channel or stores trunc(L / 2) + trunc(R / 2). The points are found again afterwards.
class ChannelConvertWorker final : public ProcessWorker {
public:
    ChannelConvertWorker(
        ProcessContext& context, std::unique_ptr<CopyFile> copy, ChannelConversion conversion);

private:
    void process() override;
    void complete() override;

    ChannelConversion m_conversion;
};

} // namespace sw
