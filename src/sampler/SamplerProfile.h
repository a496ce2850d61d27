#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace sw {

// The transfer settings of one sampler, kept as a 16-byte little-endian record.
struct SamplerProfile {
    static constexpr std::size_t kBytes = 16;
    static constexpr std::uint8_t kNone = 255; // no device selected
    using Record = std::array<std::uint8_t, kBytes>;

    std::uint8_t midiInput = kNone;
    std::uint8_t midiOutput = kNone;
    std::uint8_t scsiAdaptor = kNone;
    std::uint8_t scsiDevice = kNone;
    std::uint8_t sysexId = 1;
    std::uint8_t midiChannel = 1; // 1..16
    std::uint8_t openLoop = 0;
    std::uint8_t scsiInUse = 0;
    std::uint8_t midiInUse = 1;
    std::uint8_t protocol = 0; // index into the driver table; 0 = "Generic MIDI SDS"
    std::int32_t offset = 0; // added to every sample number

    Record toRecord() const;
    // The reserved bytes 10 and 11 are ignored.
    static SamplerProfile fromRecord(const Record& record);
    // Nullopt unless the data is exactly one record.
    static std::optional<SamplerProfile> fromBytes(const std::uint8_t* data, std::size_t size);

    // The channel byte of the Sample Dump messages: channel - 1, kept within 0..15.
    std::uint8_t sdsChannel() const { return static_cast<std::uint8_t>((midiChannel - 1) & 0x0F); }
};

} // namespace sw
