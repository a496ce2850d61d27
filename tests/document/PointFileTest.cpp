/*
 * Writes a table of five points as a point file and reads it back, from disk and from memory,
 * against data lengths and counts that fit, cut the table short or go beyond its limit. Reading
 * works on a table the caller passes in, so what it held before still counts when the image is
 * short. sampleTable gives the cases their known start.
 */
#include "document/PointFile.h"
#include "document/SampleDocument.h"
#include "support/ScratchDir.h"
#include "support/WaveBuilder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

namespace sw {

namespace {
    PointTable sampleTable(std::uint32_t dataLength)
    {
        PointTable t;
        for (std::uint32_t i = 1; i <= 5; ++i)
            t.append(SlicePoint { i * 1000, static_cast<std::int32_t>(i * 100 - 250),
                std::uint8_t(i % 2), std::uint8_t(i == 3), std::uint8_t(1 + i % 2),
                std::uint8_t(i) });
        t.setBoundaries(dataLength);
        return t;
    }
} // namespace

TEST(PointFile, SaveAndOpenRestoreEveryByte)
{
    test::ScratchDir dir;
    const std::string path = dir.file("loop.voz");
    const PointTable saved = sampleTable(8000);
    savePointFile(path, saved);
    EXPECT_EQ(std::filesystem::file_size(path), kPointFileSize);

    PointTable loaded;
    openPointFile(path, loaded, 8000);
    ASSERT_EQ(loaded.count(), 5u);
    // Seven slots are the start boundary, the five points and the end boundary.
    EXPECT_EQ(std::memcmp(loaded.data(), saved.data(), 7 * sizeof(SlicePoint)), 0);
    BoundaryList a, b;
    a.build(saved, 0, 8000);
    b.build(loaded, 0, 8000);
    EXPECT_EQ(a.count(), b.count());
}

TEST(PointFile, FitsToAShorterSample)
{
    const auto image = pointFileImage(sampleTable(8000));
    PointTable t;
    // With 3500 as the data length, the points at 4000 and 5000 drop out and slot 4 becomes the
    // end boundary.
    readPointFileImage(image.data(), image.size(), t, 3500);
    EXPECT_EQ(t.count(), 3u);
    EXPECT_EQ(t[4].position, 3500u) << "the end boundary moves to the data length";
}

TEST(PointFile, ShortFilesAndCountsAboveTheLimit)
{
    PointTable t = sampleTable(8000);
    // Count only: the slots stay as they were and are fitted.
    std::uint8_t four[4] = { 2, 0, 0, 0 };
    // The point at 3000 is still in slot 3, but a count of 2 makes that slot the end boundary.
    readPointFileImage(four, 4, t, 8000);
    EXPECT_EQ(t.count(), 2u);
    EXPECT_EQ(t[1].position, 1000u);
    EXPECT_EQ(t[3].position, 8000u);

    // A count beyond 8192 is taken as 8192; the stale slots beyond the data end the table.
    auto image = pointFileImage(sampleTable(8000));
    image[0] = 0xFF;
    image[1] = 0xFF;
    image[2] = 0xFF;
    image[3] = 0x7F;
    PointTable u;
    readPointFileImage(image.data(), image.size(), u, 8000);
    // Every stale slot lies within the data (position 0), so the table fills up.
    EXPECT_EQ(u.count(), 8192u);
    EXPECT_EQ(u[8193].position, 8000u);

    // One byte less than the count itself needs.
    std::uint8_t three[3] = { 1, 0, 0 };
    EXPECT_THROW(readPointFileImage(three, 3, t, 8000), PointFileError);
    test::ScratchDir dir;
    EXPECT_THROW(openPointFile(dir.file("none.voz"), t, 8000), PointFileError);
    EXPECT_THROW(openPointFile(dir.path(), t, 8000), PointFileError);
}

} // namespace sw
