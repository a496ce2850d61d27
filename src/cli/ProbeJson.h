#pragma once

#include "cli/JsonWriter.h"
#include "document/AudioImporter.h"
#include "document/SampleDocument.h"
#include "document/WaveProbe.h"

#include <string>

namespace sw::cli {

// The fields of "info": file, kind, probe, rate, channels, bits, dataLength,
// declaredLength (what the data chunk claims), readOnly.
// kind names the container the decoder found when there is a description, else the one the
// reader took from the name.
void writeProbeFields(JsonWriter& json, const std::string& path, const ProbeResult& probe,
    const AudioDescription* decoded = nullptr);

// The fields of a 16-bit copy in memory: file, convertedFrom, clipped, rate, channels, bits,
// dataLength.
void writeConvertedFields(JsonWriter& json, const std::string& path, const SampleDocument& doc,
    const ImportResult& conversion);

// Probes the file and throws CommandError with the open command's message when it is refused.
ProbeResult probeOrThrow(const std::string& path);

} // namespace sw::cli
