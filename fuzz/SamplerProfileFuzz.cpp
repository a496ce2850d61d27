// Stored profile values of any content and length, read and shown as the manager does.
#include "sampler/ProfileControls.h"
#include "sampler/SamplerProfileStore.h"
#include "util/ConfigStore.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    sw::MemoryConfigStore config;
    config.writeBytes("Samplers", "p", sw::ConfigStore::Bytes(data, data + size));
    sw::SamplerProfileStore store(config);
    try {
        auto profile = store.read("p");
        // A read that returns must give a profile, and only for a value of exactly kBytes.
        if (!profile || size != sw::SamplerProfile::kBytes)
            __builtin_trap();
        if (profile->toRecord() != sw::SamplerProfile::fromRecord(profile->toRecord()).toRecord())
            __builtin_trap();
        sw::ProfileControls controls;
        // The first byte picks 0 to 3 devices; 0x07 gives 3.
        const int devices = size > 0 ? data[0] % 4 : 0;
        controls.show(*profile, devices, devices);
        // Once shown, midiInput must lie below the device count; with no devices there is no index
        // to demand.
        if (profile->midiInput >= devices && devices > 0)
            __builtin_trap();
        store.store("p", controls.record(), 0);
    } catch (const sw::ProfileError&) {
        // The converse of the size check above: a value of the right size must not be refused.
        if (size == sw::SamplerProfile::kBytes)
            __builtin_trap();
    }
    return 0;
}
