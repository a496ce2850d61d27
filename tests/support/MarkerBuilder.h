#pragma once

#include "support/WaveBuilder.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace sw::test {

// Marker chunks built by the tests themselves from the published layouts, to add to files
// that other programs wrote.
namespace markers {
    inline void le(Bytes& b, std::uint32_t v, int n)
    {
        for (int i = 0; i < n; ++i)
            b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    inline void be(Bytes& b, std::uint32_t v, int n)
    {
        for (int i = n - 1; i >= 0; --i)
            b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }

    // 'cue ' data: one point per frame, in the order given.
    inline Bytes cue(const std::vector<std::uint32_t>& frames)
    {
        Bytes b;
        le(b, static_cast<std::uint32_t>(frames.size()), 4);
        for (std::size_t i = 0; i < frames.size(); ++i) {
            le(b, static_cast<std::uint32_t>(i + 1), 4);
            le(b, frames[i], 4);
            b.insert(b.end(), { 'd', 'a', 't', 'a' });
            le(b, 0, 4);
            le(b, 0, 4);
            le(b, frames[i], 4);
        }
        return b;
    }

    // 'acid' data with the beats and the tempo.
    inline Bytes acid(std::uint32_t beats, float tempo)
    {
        Bytes b;
        le(b, 0, 4);
        le(b, 60, 2);
        le(b, 0x8000, 2);
        le(b, 0, 4);
        le(b, beats, 4);
        le(b, 4, 2);
        le(b, 4, 2);
        std::uint32_t bits;
        std::memcpy(&bits, &tempo, 4);
        le(b, bits, 4);
        return b;
    }

    // AIFF 'MARK' data: markers named "mN", in the order given.
    inline Bytes mark(const std::vector<std::uint32_t>& frames)
    {
        Bytes b;
        be(b, static_cast<std::uint32_t>(frames.size()), 2);
        for (std::size_t i = 0; i < frames.size(); ++i) {
            be(b, static_cast<std::uint32_t>(i + 1), 2);
            be(b, frames[i], 4);
            std::string name = "m";
            name += std::to_string(i + 1);
            b.push_back(static_cast<std::uint8_t>(name.size()));
            b.insert(b.end(), name.begin(), name.end());
            if (name.size() % 2 == 0)
                b.push_back(0);
        }
        return b;
    }

    // A chunk with its header, to append to a file: little-endian sizes for RIFF, big for AIFF.
    inline Bytes chunk(const std::string& id, const Bytes& data, bool bigEndian)
    {
        Bytes b(id.begin(), id.end());
        bigEndian ? be(b, static_cast<std::uint32_t>(data.size()), 4)
                  : le(b, static_cast<std::uint32_t>(data.size()), 4);
        b.insert(b.end(), data.begin(), data.end());
        if (data.size() % 2 == 1)
            b.push_back(0);
        return b;
    }

    // Appends chunks to a whole WAV or AIFF file and fixes its form's size.
    inline void append(Bytes& file, const Bytes& chunks, bool bigEndian)
    {
        file.insert(file.end(), chunks.begin(), chunks.end());
        const auto size = static_cast<std::uint32_t>(file.size() - 8);
        for (int i = 0; i < 4; ++i)
            file[4 + static_cast<std::size_t>(i)]
                = static_cast<std::uint8_t>(size >> (8 * (bigEndian ? 3 - i : i)));
    }
} // namespace markers

} // namespace sw::test
