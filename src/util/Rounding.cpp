#include "util/Rounding.h"

#include <cmath>
#include <limits>

namespace sw {

namespace {

    // nearbyint honours the current rounding mode, which the program never changes from
    // round-to-nearest-even; rint would raise "inexact" for no benefit.
    template <typename Int> Int roundOrIndefinite(double value, Int indefinite)
    {
        if (!std::isfinite(value))
            return indefinite;
        const double r = std::nearbyint(value);
        constexpr double lo = static_cast<double>(std::numeric_limits<Int>::min());
        constexpr double hi = -lo; // 2^(bits-1): the first value that no longer fits
        if (r < lo || r >= hi)
            return indefinite;
        return static_cast<Int>(r);
    }

    template <typename Int> Int truncOrThrow(double value)
    {
        if (!std::isfinite(value))
            throw InvalidOperation();
        const double t = std::trunc(value);
        constexpr double lo = static_cast<double>(std::numeric_limits<Int>::min());
        constexpr double hi = -lo;
        if (t < lo || t >= hi)
            throw InvalidOperation();
        return static_cast<Int>(t);
    }

} // namespace

std::int32_t roundHalfEven(double value)
{
    return roundOrIndefinite<std::int32_t>(value, kIntegerIndefinite);
}

std::int64_t roundHalfEven64(double value)
{
    return roundOrIndefinite<std::int64_t>(value, kInteger64Indefinite);
}

std::int32_t truncChecked(double value)
{
    return truncOrThrow<std::int32_t>(value);
}

std::int64_t truncChecked64(double value)
{
    return truncOrThrow<std::int64_t>(value);
}

} // namespace sw
