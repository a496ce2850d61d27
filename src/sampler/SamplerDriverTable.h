#pragma once

#include <array>
#include <cstddef>

namespace sw {

class SamplerDriver;

// The drivers by the protocol number of a profile; only protocol 0 (SDS) has one.
class SamplerDriverTable {
public:
    static constexpr std::size_t kSize = 6;

    void set(std::size_t protocol, SamplerDriver* driver);
    // Null for a protocol without a driver, including numbers beyond the table.
    SamplerDriver* driver(std::size_t protocol) const;

private:
    std::array<SamplerDriver*, kSize> m_drivers {};
};

} // namespace sw
