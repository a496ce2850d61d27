#include "sampler/SamplerTransfer.h"

#include "document/SampleDocument.h"
#include "sampler/SamplerProfileStore.h"
#include "util/Rounding.h"

namespace sw {

std::optional<std::string> SamplerTransfer::check(
    const std::string& selectedItem, const SamplerProfile& profile)
{
    if (selectedItem == SamplerProfileStore::kNoPresets)
        return kNoPresets;
    if (profile.protocol != 0)
        return kNoDriver;
    return std::nullopt;
}

std::optional<std::string> SamplerTransfer::deviceCheck(
    const SamplerProfile& profile, int inputCount, int outputCount, int hostAdaptorCount)
{
    if (profile.midiInput >= inputCount || profile.midiOutput >= outputCount
        || (profile.scsiInUse && profile.scsiAdaptor >= hostAdaptorCount))
        return kDeviceOutOfRange;
    return std::nullopt;
}

std::uint32_t SamplerTransfer::roundSampleRate(std::uint32_t rate)
{
    // The CD family's lower rates are no multiples of 100 but exactly what they should be.
    for (const std::uint32_t standard : { 5512u, 11025u, 22050u })
        if (rate == standard)
            return rate;
    return static_cast<std::uint32_t>(roundHalfEven64(rate / 100.0)) * 100;
}

bool SamplerTransfer::receiveFinished(SampleDocument& doc, std::uint8_t channels,
    std::uint32_t rate, std::uint32_t bytes, bool roundRate)
{
    doc.busy = false;
    if (bytes == 0)
        return false;
    doc.buffer.resizePreserving(bytes);
    doc.leftLocator = 0;
    doc.rightLocator = bytes;
    const std::uint32_t r = roundRate ? roundSampleRate(rate) : rate;
    doc.format = WaveFormat::pcm16(channels, r);
    doc.playbackRate = r;
    doc.playbackChannels = channels;
    return true;
}

SamplerTransfer::SendOutcome SamplerTransfer::sendFinished(
    bool segmentMode, bool saveTemplateTicked, bool transferAborted, bool driverAborted)
{
    SendOutcome o;
    o.saveTemplate = saveTemplateTicked && segmentMode && !transferAborted && !driverAborted;
    o.aborted = transferAborted || driverAborted;
    o.message = o.aborted ? kAborted : kComplete;
    return o;
}

} // namespace sw
