// The conversion of arbitrary bytes through the decoder: description, refusal and import.
#include "document/AudioImporter.h"
#include "document/ImportSource.h"
#include "document/SampleBuffer.h"

#include <cstddef>
#include <cstdint>

// libvorbis loses its header state on some broken Ogg streams; that is the codec's, not ours.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libvorbis.so\nleak:libogg.so\nleak:libFLAC.so\nleak:libopus.so\n";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static sw::SampleBuffer buffer;
    buffer.clear();
    sw::MemoryImportSource source(data, size);
    try {
        const sw::AudioDescription d = sw::describeAudio(source);
        (void)d.text();
        (void)sw::conversionRefusal(d);
        const sw::ImportResult r = sw::importAudio(source, buffer);
        if (buffer.length() % (r.format.channels * 2u) != 0)
            __builtin_trap();
    } catch (const sw::ImportError&) {
        if (buffer.length() != 0)
            __builtin_trap(); // a refused file leaves nothing behind
    }
    return 0;
}
