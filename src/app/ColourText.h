#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace sw {

// Colours as the configuration stores them: 0x00BBGGRR values written as a colour name
// ("clBlack") where one exists, else "$" and eight hex digits.
std::string colourToText(std::uint32_t colour);

// Accepts a colour name, "$hex", "0xhex" or a decimal number; nothing else.
std::optional<std::uint32_t> colourFromText(const std::string& text);

// 0x00BBGGRR from red, green and blue.
constexpr std::uint32_t bgr(std::uint8_t red, std::uint8_t green, std::uint8_t blue)
{
    return static_cast<std::uint32_t>(blue) << 16 | static_cast<std::uint32_t>(green) << 8 | red;
}

} // namespace sw
