/*
 * The bodies here do nothing, so a driver overrides just the operations its sampler supports and
 * callers need not ask first.
 */
#include "sampler/SamplerDriver.h"

namespace sw {

void SamplerDriver::setSampleSource(SegmentReader*) { }
void SamplerDriver::SetNameList(const std::vector<std::string>&) { }
void SamplerDriver::abort() { }
void SamplerDriver::setFileStream(std::span<const std::uint8_t>) { }
void SamplerDriver::MapKeys(const MapKeysArgs&) { }
void SamplerDriver::setProfile(const SamplerProfile&) { }
void SamplerDriver::setDocumentStream(SampleBuffer*) { }
void SamplerDriver::setStatusPanel(StatusPanel*) { }
void SamplerDriver::setMidiPorts(MidiInput*, MidiOutput*) { }
void SamplerDriver::setSequencer(SendSequencer*) { }
void SamplerDriver::clearAbort() { }
void SamplerDriver::sampleList(std::array<std::uint8_t, kSampleListBytes>&) { }
bool SamplerDriver::isAborted()
{
    return false;
}
// The procedure is dropped, not run, so a send that SamplerTransfer starts through it never
// begins.
void SamplerDriver::runWithDevice(const Procedure&) { }
void SamplerDriver::sendSample(const SendSampleArgs&) { }
// The completion is not called either; a caller waiting for it hears nothing.
void SamplerDriver::receiveSample(std::uint32_t, ReceiveCompletion) { }
void SamplerDriver::ListSamples(const Procedure&, std::vector<std::string>*) { }
void SamplerDriver::GetReceivedName(std::string&) { }

} // namespace sw
