// Probe and load of arbitrary bytes, under both file kinds. A load never holds more sample
// data than the file itself, and the file's markers become points inside the data.
#include "document/SampleLoader.h"
#include "document/SliceMarkers.h"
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
        if (probe.dataLength() > size)
            __builtin_trap();
        if (probe.code == sw::ProbeResult::Accepted) {
            try {
                sw::loadDocument(doc, path, probe.readOnly, true);
            } catch (const sw::LoadError&) {
            }
            if (doc.dataLength() > size)
                __builtin_trap();
            if (doc.documentPresent && doc.metadata.hasMarkers()) {
                try {
                    sw::useSliceMarkers(doc);
                } catch (const sw::MarkerLimitError&) {
                }
                for (std::uint32_t i = 1; i <= doc.points.count(); ++i) {
                    if (doc.points[i].position >= doc.dataLength())
                        __builtin_trap();
                }
            }
        }
        std::remove(path.c_str());
    }
    return 0;
}
