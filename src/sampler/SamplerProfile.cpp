/*
 * Converts a profile to its 16-byte record and back, byte by byte at fixed positions, so the
 * stored layout does not depend on how the compiler pads the struct.
 */
#include "sampler/SamplerProfile.h"

#include "util/ByteOrder.h"

namespace sw {

SamplerProfile::Record SamplerProfile::toRecord() const
{
    // Zeroed first, so the reserved bytes 10 and 11 are written as 0.
    Record r {};
    r[0] = midiInput;
    r[1] = midiOutput;
    r[2] = scsiAdaptor;
    r[3] = scsiDevice;
    r[4] = sysexId;
    r[5] = midiChannel;
    r[6] = openLoop;
    r[7] = scsiInUse;
    r[8] = midiInUse;
    r[9] = protocol;
    // The casts keep the bit pattern: an offset of -1 is stored as four bytes of 255 and reads
    // back as -1.
    writeLE32(&r[12], static_cast<std::uint32_t>(offset));
    return r;
}

SamplerProfile SamplerProfile::fromRecord(const Record& r)
{
    SamplerProfile p;
    p.midiInput = r[0];
    p.midiOutput = r[1];
    p.scsiAdaptor = r[2];
    p.scsiDevice = r[3];
    p.sysexId = r[4];
    p.midiChannel = r[5];
    p.openLoop = r[6];
    p.scsiInUse = r[7];
    p.midiInUse = r[8];
    p.protocol = r[9];
    p.offset = static_cast<std::int32_t>(readLE32(&r[12]));
    return p;
}

std::optional<SamplerProfile> SamplerProfile::fromBytes(const std::uint8_t* data, std::size_t size)
{
    if (size != kBytes)
        return std::nullopt;
    Record r;
    for (std::size_t i = 0; i < kBytes; ++i)
        r[i] = data[i];
    return fromRecord(r);
}

} // namespace sw
