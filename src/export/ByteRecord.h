#pragma once

#include "util/ByteOrder.h"

#include <cstdint>
#include <string>
#include <vector>

namespace sw {

// Little-endian bytes of a file record, built in memory.
class ByteRecord {
public:
    void u8(std::uint8_t v) { m_bytes.push_back(v); }
    void u16(std::uint16_t v)
    {
        u8(static_cast<std::uint8_t>(v));
        u8(static_cast<std::uint8_t>(v >> 8));
    }
    void u32(std::uint32_t v)
    {
        u16(static_cast<std::uint16_t>(v));
        u16(static_cast<std::uint16_t>(v >> 16));
    }
    void raw(std::initializer_list<std::uint8_t> values) { m_bytes.insert(m_bytes.end(), values); }
    void text(const std::string& s) { m_bytes.insert(m_bytes.end(), s.begin(), s.end()); }
    // The first size characters, zero filled; a text of that size has no terminator.
    void fixedText(const std::string& s, std::size_t size)
    {
        for (std::size_t i = 0; i < size; ++i)
            u8(i < s.size() ? static_cast<std::uint8_t>(s[i]) : 0);
    }
    void zeros(std::size_t n) { m_bytes.insert(m_bytes.end(), n, 0); }

    // Fills in a value written earlier as a placeholder.
    void setU32(std::size_t at, std::uint32_t v) { writeLE32(m_bytes.data() + at, v); }

    std::size_t size() const { return m_bytes.size(); }
    const std::vector<std::uint8_t>& bytes() const { return m_bytes; }

private:
    std::vector<std::uint8_t> m_bytes;
};

} // namespace sw
