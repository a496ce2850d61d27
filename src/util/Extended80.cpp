/*
 * Converts between double and the ten-byte extended format by splitting a number into sign, biased
 * exponent and 64-bit mantissa. Reading rounds the mantissa to the precision of a double; writing
 * is exact for finite values.
 */
#include "util/Extended80.h"

#include <cmath>
#include <limits>

namespace sw {

double extended80ToDouble(const Extended80& b)
{
    const bool negative = (b[0] & 0x80) != 0;
    const int exponent = ((b[0] & 0x7F) << 8) | b[1];
    std::uint64_t mantissa = 0;
    for (int i = 2; i < 10; ++i)
        mantissa = (mantissa << 8) | b[i];

    double value;
    if (exponent == 0x7FFF) {
        // The shift drops the explicit integer bit: only a zero fraction means infinity, anything
        // else is not a number.
        value = (mantissa << 1) == 0 ? std::numeric_limits<double>::infinity()
                                     : std::numeric_limits<double>::quiet_NaN();
    } else if (exponent == 0 && mantissa == 0) {
        value = 0.0;
    } else {
        // value = mantissa * 2^(exponent - 16383 - 63); ldexp handles under- and overflow.
        value = std::ldexp(static_cast<double>(mantissa), exponent - 16383 - 63);
    }
    return negative ? -value : value;
}

Extended80 doubleToExtended80(double value)
{
    Extended80 b {};
    // signbit also catches negative zero, which a comparison with 0.0 would miss.
    if (std::signbit(value)) {
        b[0] = 0x80;
        value = -value;
    }
    if (value == 0.0)
        return b;
    int exponent;
    std::uint64_t mantissa;
    if (std::isinf(value) || std::isnan(value)) {
        exponent = 0x7FFF;
        mantissa = std::isnan(value) ? 0xC000000000000000ull : 0x8000000000000000ull;
    } else {
        int e2;
        const double fraction
            = std::frexp(value, &e2); // value = fraction * 2^e2, fraction in [0.5, 1)
        // frexp's fraction starts at 0.5, the format's at 1, hence the minus one. 44100 is 0.6729
        // * 2^16, so the exponent is 15 + 16383 = 16398 and the mantissa starts with 0xAC44.
        exponent = e2 - 1 + 16383;
        mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 64));
    }
    b[0] |= static_cast<std::uint8_t>(exponent >> 8);
    b[1] = static_cast<std::uint8_t>(exponent);
    for (int i = 0; i < 8; ++i)
        b[2 + i] = static_cast<std::uint8_t>(mantissa >> (56 - 8 * i));
    return b;
}

} // namespace sw
