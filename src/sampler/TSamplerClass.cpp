/*
 * Gives the sampler class its default behaviour: calls with no result do nothing, and the abort
 * query answers false. Arguments are ignored and output parameters stay as the caller left them.
 */
#include "sampler/TSamplerClass.h"

namespace sw {

void TSamplerClass::SetSampleSource(TWaveSmoother*) { }
void TSamplerClass::SetNameList(const std::vector<std::string>&) { }
void TSamplerClass::Abort() { }
void TSamplerClass::SetFileStream(std::span<const std::uint8_t>) { }
void TSamplerClass::MapKeys(const MapKeysArgs&) { }
void TSamplerClass::SetProfile(const SamplerProfile&) { }
void TSamplerClass::SetDocumentStream(SampleBuffer*) { }
void TSamplerClass::SetStatusPanel(StatusPanel*) { }
void TSamplerClass::SetMidiPorts(TMidiInput*, TMidiOutput*) { }
void TSamplerClass::SetSequencer(SendSequencer*) { }
void TSamplerClass::ClearAbort() { }
void TSamplerClass::GetSampleList(std::array<std::uint8_t, kSampleListBytes>&) { }
bool TSamplerClass::IsAborted()
{
    return false;
}
// The procedure is not invoked here, so work passed in it does not happen.
void TSamplerClass::RunWithDevice(const Procedure&) { }
void TSamplerClass::SendSample(const SendSampleArgs&) { }
// The completion is dropped uncalled; a caller waiting for it would get no signal from this
// default.
void TSamplerClass::ReceiveSample(std::uint32_t, ReceiveCompletion) { }
void TSamplerClass::ListSamples(const Procedure&, std::vector<std::string>*) { }
void TSamplerClass::GetReceivedName(std::string&) { }

} // namespace sw
