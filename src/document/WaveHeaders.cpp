#include "document/WaveHeaders.h"

#include "util/ByteOrder.h"
#include "util/Extended80.h"

#include <cstring>

namespace sw {

std::array<std::uint8_t, kWavHeaderBytes> wavHeader(std::uint16_t channels, std::uint32_t rate,
    std::uint16_t bits, std::uint32_t dataBytes, std::uint32_t trailingBytes)
{
    std::array<std::uint8_t, kWavHeaderBytes> h {};
    std::uint8_t* p = h.data();
    std::memcpy(p, "RIFF", 4);
    writeLE32(p + 4, dataBytes + 36 + trailingBytes);
    std::memcpy(p + 8, "WAVEfmt ", 8);
    writeLE32(p + 16, 16);
    writeLE16(p + 20, 1);
    writeLE16(p + 22, channels);
    writeLE32(p + 24, rate);
    writeLE32(p + 28, channels * rate * (bits / 8u));
    writeLE16(p + 32, static_cast<std::uint16_t>(channels * (bits / 8u)));
    writeLE16(p + 34, bits);
    std::memcpy(p + 36, "data", 4);
    writeLE32(p + 40, dataBytes);
    return h;
}

std::array<std::uint8_t, kAiffHeaderBytes> aiffHeader(std::uint16_t channels, std::uint32_t rate,
    std::uint16_t bits, std::uint32_t dataBytes, std::uint32_t trailingBytes)
{
    std::array<std::uint8_t, kAiffHeaderBytes> h {};
    std::uint8_t* p = h.data();
    std::memcpy(p, "FORM", 4);
    writeBE32(p + 4, dataBytes + 46 + trailingBytes);
    std::memcpy(p + 8, "AIFFCOMM", 8);
    writeBE32(p + 16, 18);
    writeBE16(p + 20, channels);
    writeBE32(p + 22, dataBytes / (channels * 2u));
    writeBE16(p + 26, bits);
    const Extended80 r = doubleToExtended80(static_cast<double>(rate));
    std::memcpy(p + 28, r.data(), r.size());
    std::memcpy(p + 38, "SSND", 4);
    writeBE32(p + 42, dataBytes + 8);
    // offset and block size stay 0
    return h;
}

} // namespace sw
