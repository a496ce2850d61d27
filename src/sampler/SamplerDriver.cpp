/*
 * Gives the operations of the driver interface empty bodies, so that a driver overrides just those
 * its sampler supports. The defaults drop the callbacks they are given: RunWithDevice does not run
 * its procedure, and ReceiveSample and ListSamples do not call their completions. A driver that
 * takes part in transfers must therefore override RunWithDevice too, or nothing starts.
 */
#include "sampler/SamplerDriver.h"

namespace sw {

void SamplerDriver::SetSampleSource(SegmentReader*) { }
void SamplerDriver::SetNameList(const std::vector<std::string>&) { }
void SamplerDriver::Abort() { }
void SamplerDriver::SetFileStream(std::span<const std::uint8_t>) { }
void SamplerDriver::MapKeys(const MapKeysArgs&) { }
void SamplerDriver::SetProfile(const SamplerProfile&) { }
void SamplerDriver::SetDocumentStream(SampleBuffer*) { }
void SamplerDriver::SetStatusPanel(StatusPanel*) { }
void SamplerDriver::SetMidiPorts(MidiInput*, MidiOutput*) { }
void SamplerDriver::SetSequencer(SendSequencer*) { }
void SamplerDriver::ClearAbort() { }
void SamplerDriver::GetSampleList(std::array<std::uint8_t, kSampleListBytes>&) { }
bool SamplerDriver::IsAborted()
{
    return false;
}
void SamplerDriver::RunWithDevice(const Procedure&) { }
void SamplerDriver::SendSample(const SendSampleArgs&) { }
void SamplerDriver::ReceiveSample(std::uint32_t, ReceiveCompletion) { }
void SamplerDriver::ListSamples(const Procedure&, std::vector<std::string>*) { }
void SamplerDriver::GetReceivedName(std::string&) { }

} // namespace sw
