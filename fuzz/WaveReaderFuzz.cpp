// Probe and load of arbitrary bytes, under both file kinds.
#include "document/SampleLoader.h"
#include "document/WaveProbe.h"
#include "util/TempFile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static auto wav = sw::TempFile::create("fuzzwav");
    static sw::SampleDocument doc;
    // The kind follows the name, so the same bytes are tried as WAV and as AIFF.
    for (const char* ext : { ".wav", ".aif" }) {
        const std::string path = wav->path() + ext;
        {
            FILE* f = std::fopen(path.c_str(), "wb");
            std::fwrite(data, 1, size, f);
            std::fclose(f);
        }
        const sw::ProbeResult probe = sw::probeWaveFile(path);
        // Files that declare more data than they hold are filled with silence; keep the
        // fuzzer to sizes it can afford.
        if (probe.code == sw::ProbeResult::Accepted && probe.dataLength() <= (64u << 20)) {
            try {
                sw::loadDocument(doc, path, probe.readOnly, true);
            } catch (const sw::LoadError&) {
            }
        }
        std::remove(path.c_str());
    }
    return 0;
}
