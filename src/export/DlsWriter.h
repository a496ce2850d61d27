#pragma once

#include "util/SafeFileWriter.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace sw {

// The Downloadable Sounds level 1 collection of a sliced loop, or its GigaSampler variant:
// one instrument with one region per wave, every wave mapped to its own keys.
class DlsWriter {
public:
    enum class Variant { Dls, GigaSampler };
    using Guid = std::array<std::uint8_t, 16>;

    static constexpr const char* kComment = "Made with Slicewright, the loop slicer";
    static constexpr const char* kSampleGroup = "Default Sample Group";
    static constexpr const char* kInstrumentSoftware = "Voveduv Iver";

    struct Wave {
        std::string name;
        std::uint8_t keyLow = 0;
        std::uint8_t keyHigh = 127;
        std::uint8_t rootKey = 60;
    };

    struct Collection {
        Variant variant = Variant::Dls;
        std::string instrumentName; // GigaSampler only
        std::uint32_t sampleRate = 44100;
        int channels = 1; // of every wave; 2 only for GigaSampler
        Guid collectionId {};
        Guid instrumentId {};
        std::vector<Wave> waves; // region k plays wave k
    };

    // Writes the 16-bit little-endian sample data of wave i, channels interleaved; its
    // length follows from the bytes written.
    using DataWriter = std::function<void(std::size_t index, SafeFileWriter& out)>;

    // Writes the whole file; the caller commits it.
    static void write(SafeFileWriter& out, const Collection& collection, const DataWriter& data);

    // A random (version 4) GUID from the system's random source.
    static Guid newGuid();
};

} // namespace sw
