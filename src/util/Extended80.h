#pragma once

#include <array>
#include <cstdint>

namespace sw {

// IEEE 754 80-bit extended numbers as AIFF stores them: sign and 15-bit exponent, then a
// 64-bit mantissa with an explicit integer bit, most significant byte first.
using Extended80 = std::array<std::uint8_t, 10>;

double extended80ToDouble(const Extended80& bytes);
Extended80 doubleToExtended80(double value);

} // namespace sw
