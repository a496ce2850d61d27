#pragma once

#include <cstdint>

namespace sw::emphasis {

// Adding 1.5 x 2^52 to a double below 2^51 in magnitude leaves no fraction bits, so the
// addition itself rounds halves to even, and the low bits of the sum are the rounded value
// in two's complement.
constexpr double kShift = 6755399441055744.0;
// The bits of 2^52 + 2^15: XOR-ed with the low 16 bits of such a sum they make the double
// 2^52 + 2^15 + v, v being those bits read as a signed 16-bit value.
constexpr std::int64_t kBiasedBits = 0x4330000000008000;
constexpr double kBiased = 4503599627403264.0;

} // namespace sw::emphasis
