#pragma once

#include <cstdint>
#include <stdexcept>

namespace sw {

// Value an integer conversion yields for an infinite, not-a-number or out-of-range input,
// as the x87/SSE "integer indefinite".
inline constexpr std::int32_t kIntegerIndefinite = INT32_MIN;
inline constexpr std::int64_t kInteger64Indefinite = INT64_MIN;

// Round to the nearest integer, halves to even. Never throws: non-finite or out-of-range
// values give the integer-indefinite value.
std::int32_t roundHalfEven(double value);
std::int64_t roundHalfEven64(double value);

// Raised by the checked truncation for a value that has no integer.
class InvalidOperation : public std::runtime_error {
public:
    InvalidOperation()
        : std::runtime_error("Invalid floating point operation")
    {
    }
};

// Truncate toward zero; raises InvalidOperation for infinite, NaN or out-of-range values.
std::int32_t truncChecked(double value);
std::int64_t truncChecked64(double value);

} // namespace sw
