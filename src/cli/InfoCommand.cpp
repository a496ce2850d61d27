#include "cli/ArgParser.h"
#include "cli/Commands.h"
#include "cli/JsonWriter.h"
#include "cli/ProbeJson.h"
#include "document/WaveProbe.h"

#include <iostream>

namespace sw::cli {

void writeProbeFields(JsonWriter& json, const std::string& path, const ProbeResult& probe)
{
    json.key("file").value(path);
    json.key("kind").value(probe.kind == FileKind::Wav ? "wav" : "aiff");
    json.key("probe").value(static_cast<int>(probe.code));
    json.key("rate").value(probe.format.sampleRate);
    json.key("channels").value(static_cast<int>(probe.format.channels));
    json.key("bits").value(static_cast<int>(probe.format.bitsPerSample));
    json.key("dataLength").value(probe.dataLength());
    json.key("readOnly").value(probe.readOnly);
}

ProbeResult probeOrThrow(const std::string& path)
{
    ProbeResult probe = probeWaveFile(path);
    if (probe.code != ProbeResult::Accepted)
        throw CommandError(probe.message());
    return probe;
}

int runInfo(const std::vector<std::string>& args)
{
    ArgParser p;
    p.flag("json");
    p.parse(args);
    if (p.positional().size() != 1)
        throw UsageError("Usage: " + std::string(command("info").usage));
    const std::string& path = p.positional()[0];
    const ProbeResult probe = probeOrThrow(path);

    if (p.has("json")) {
        JsonWriter json;
        json.beginObject();
        writeProbeFields(json, path, probe);
        json.endObject();
        std::cout << json.str() << "\n";
        return 0;
    }
    const WaveFormat& f = probe.format;
    std::cout << path << "\n"
              << "  " << (probe.kind == FileKind::Wav ? "WAV" : "AIFF") << ", " << f.bitsPerSample
              << " Bit / " << f.sampleRate << " hz " << (f.channels == 2 ? "stereo" : "mono")
              << "\n"
              << "  " << probe.dataLength() << " bytes of sample data ("
              << static_cast<double>(probe.dataLength()) / (f.channels * 2.0 * f.sampleRate)
              << " s)" << (probe.readOnly ? ", read-only" : "") << "\n";
    return 0;
}

} // namespace sw::cli
