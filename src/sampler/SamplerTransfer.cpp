/*
 * Connects the transfer dialog's choices to a sampler driver and applies the result to the
 * document. A caller binds the driver, runs the checks, then starts a send or a reception, which
 * clears old abort flags before asking for the device. The functions keep no state of their own;
 * what lasts lives in the driver, the document or the launched sequence.
 */
#include "sampler/SamplerTransfer.h"

#include "document/SampleDocument.h"
#include "sampler/SamplerProfileStore.h"
#include "sampler/SdsDriver.h"
#include "util/Rounding.h"

namespace sw {

void SamplerTransfer::bindDriver(SamplerDriver& driver, const SamplerProfile& profile,
    StatusPanel* panel, SampleBuffer* stream, MidiInput* input, MidiOutput* output)
{
    driver.setProfile(profile);
    driver.setStatusPanel(panel);
    driver.setDocumentStream(stream);
    driver.setMidiPorts(input, output);
}

void SamplerTransfer::startSend(MainThread& mainThread, SampleDocument& document,
    SamplerDriver& driver, const SegmentSendSequence::Options& options,
    std::atomic<bool>& abortFlag, const std::function<bool()>& started,
    std::function<void()> finished)
{
    driver.clearAbort();
    // The lambda captures by reference, so the driver must run it before runWithDevice returns and
    // must not keep it.
    driver.runWithDevice([&] {
        if (started && !started())
            return;
        auto sequence = std::make_unique<SegmentSendSequence>(
            mainThread, document, driver, options, abortFlag, std::move(finished));
        // The driver gets a plain pointer before ownership moves to the worker, so the first
        // finished sample already finds a sequence to resume.
        driver.setSequencer(sequence.get());
        Worker::launch(std::move(sequence));
    });
}

void SamplerTransfer::startReceive(SamplerDriver& driver, std::int32_t position,
    std::int32_t offset, bool waitForSend, const std::function<void()>& started,
    SamplerDriver::ReceiveCompletion completion)
{
    auto number = static_cast<std::uint32_t>(position + offset);
    // Adding kNoRequest marks the number as "wait only"; SdsDriver::receiveSample subtracts it
    // again.
    if (waitForSend)
        number += SdsDriver::kNoRequest;
    driver.clearAbort();
    driver.runWithDevice([&] {
        if (started)
            started();
        driver.receiveSample(number, std::move(completion));
    });
}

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
    // Indexes start at 0, so with two inputs 0 and 1 pass and 2 fails. The adaptor counts only
    // when SCSI is in use.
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
    // For example, 44099 gives 441 and so 44100; the tie 44050 gives 440.5, then 440 and 44000.
    return static_cast<std::uint32_t>(roundHalfEven64(rate / 100.0)) * 100;
}

bool SamplerTransfer::receiveFinished(SampleDocument& doc, std::uint8_t channels,
    std::uint32_t rate, std::uint32_t bytes, bool roundRate)
{
    doc.busy = false;
    if (bytes == 0)
        return false;
    // The data is already in the buffer; only its length is settled here, before the locators and
    // points that depend on it.
    doc.buffer.resizePreserving(bytes);
    doc.leftLocator = 0;
    doc.rightLocator = bytes;
    const std::uint32_t r = roundRate ? roundSampleRate(rate) : rate;
    doc.format = WaveFormat::pcm16(channels, r);
    doc.playbackRate = r;
    doc.playbackChannels = channels;
    doc.points.fitToLength(bytes);
    doc.notify(DocumentChange::Sample | DocumentChange::Format | DocumentChange::Points
        | DocumentChange::Selection | DocumentChange::Busy);
    return true;
}

SamplerTransfer::SendOutcome SamplerTransfer::sendFinished(
    bool segmentMode, bool saveTemplateTicked, bool transferAborted, bool driverAborted)
{
    SendOutcome o;
    o.saveTemplate = saveTemplateTicked && segmentMode && !transferAborted && !driverAborted;
    // The two flags have different sources: the driver's own reports a cancel by the sampler or
    // failed devices.
    o.aborted = transferAborted || driverAborted;
    o.message = o.aborted ? kAborted : kComplete;
    return o;
}

} // namespace sw
