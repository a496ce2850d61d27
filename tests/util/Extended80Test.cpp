/*
 * Checks the conversion between double and ten-byte big-endian extended floats, then the
 * byte-order helpers, against values worked out by hand.
 */
#include "util/Extended80.h"
#include "util/ByteOrder.h"

#include <gtest/gtest.h>

#include <cmath>

namespace sw {

TEST(Extended80, KnownEncodings)
{
    // 44100 Hz as every AIFF writer stores it.
    const Extended80 r44100 { 0x40, 0x0E, 0xAC, 0x44, 0, 0, 0, 0, 0, 0 };
    // The exponent 0x400E less the bias 0x3FFF is 15, so the mantissa's top bit stands for 2^15,
    // and its first word 0xAC44 reads directly as 44100.
    EXPECT_EQ(doubleToExtended80(44100.0), r44100);
    EXPECT_EQ(extended80ToDouble(r44100), 44100.0);
    const Extended80 one { 0x3F, 0xFF, 0x80, 0, 0, 0, 0, 0, 0, 0 };
    EXPECT_EQ(doubleToExtended80(1.0), one);
    EXPECT_EQ(extended80ToDouble(Extended80 {}), 0.0);
}

TEST(Extended80, RoundTripsRatesAndFractions)
{
    // Exact comparison is fair here because the extended mantissa has 64 bits and a double needs
    // 53.
    for (const double v : { 8000.0, 22050.0, 32000.0, 48000.0, 96000.0, 0.25, -3.75, 12345.678 })
        EXPECT_EQ(extended80ToDouble(doubleToExtended80(v)), v);
}

TEST(Extended80, InfinityAndNaN)
{
    const Extended80 inf { 0x7F, 0xFF, 0x80, 0, 0, 0, 0, 0, 0, 0 };
    EXPECT_TRUE(std::isinf(extended80ToDouble(inf)));
    Extended80 nan = inf;
    // With the largest exponent, one fraction bit turns infinity into NaN.
    nan[9] = 1;
    EXPECT_TRUE(std::isnan(extended80ToDouble(nan)));
}

TEST(ByteOrder, SwapsAndReads)
{
    EXPECT_EQ(swap16(0x1234), 0x3412);
    EXPECT_EQ(swap32(0x12345678u), 0x78563412u);
    std::uint8_t ten[10] = { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9 };
    swap80(ten);
    EXPECT_EQ(ten[0], 9);
    EXPECT_EQ(ten[9], 0);
    EXPECT_EQ(ten[4], 5);
    const std::uint8_t b[4] = { 0x01, 0x02, 0x03, 0x04 };
    EXPECT_EQ(readLE32(b), 0x04030201u);
    EXPECT_EQ(readBE32(b), 0x01020304u);
    std::uint8_t words[5] = { 1, 2, 3, 4, 5 };
    swapWords(words, 5);
    EXPECT_EQ(words[0], 2);
    EXPECT_EQ(words[3], 3);
    EXPECT_EQ(words[4], 5); // an odd last byte stays
}

} // namespace sw
