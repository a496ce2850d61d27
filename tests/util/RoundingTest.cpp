/*
 * Pins down two ways from double to integer: rounding, which returns a marker value for input it
 * cannot represent, and checked truncation, which throws instead.
 */
#include "util/Rounding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace sw {

TEST(Rounding, HalvesGoToEven)
{
    // Ties go to the even neighbour: 1.5 and 2.5 both give 2. 2147483646.5 goes down to an even
    // value that still fits.
    const struct {
        double in;
        std::int32_t out;
    } cases[] = {
        { 0.5, 0 },
        { 1.5, 2 },
        { 2.5, 2 },
        { -0.5, 0 },
        { -1.5, -2 },
        { -2.5, -2 },
        { 2.4999999, 2 },
        { 2.5000001, 3 },
        { 123456.5, 123456 },
        { 7.0, 7 },
        { 2147483646.5, 2147483646 },
        { -2147483648.0, INT32_MIN },
    };
    for (const auto& c : cases)
        EXPECT_EQ(roundHalfEven(c.in), c.out) << c.in;
}

TEST(Rounding, NonFiniteAndOutOfRangeGiveIntegerIndefinite)
{
    const double inf = std::numeric_limits<double>::infinity();
    // The two finite values near the limits are each one step outside the 32-bit range.
    for (const double v : { inf, -inf, std::nan(""), 2147483648.0, -2147483649.0, 1e300 })
        EXPECT_EQ(roundHalfEven(v), kIntegerIndefinite) << v;
    EXPECT_EQ(roundHalfEven64(inf), kInteger64Indefinite);
    EXPECT_EQ(roundHalfEven64(4294967296.5), 4294967296LL);
}

TEST(Rounding, CheckedTruncationRaisesWhereRoundingWouldNot)
{
    // Truncation goes towards zero, so -2.9 gives -2 and not -3.
    EXPECT_EQ(truncChecked(2.9), 2);
    EXPECT_EQ(truncChecked(-2.9), -2);
    EXPECT_EQ(truncChecked64(-5e9), -5000000000LL);
    const double inf = std::numeric_limits<double>::infinity();
    for (const double v : { inf, -inf, std::nan(""), 3e9 })
        EXPECT_THROW(truncChecked(v), InvalidOperation) << v;
}

} // namespace sw
