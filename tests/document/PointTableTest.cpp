/*
 * Pins down how slice points are stored, sorted and filtered, and how a document derives its
 * threshold, title and status text. PointTable keeps appended points in slots 1 to count, between
 * a boundary in slot 0 and another in slot count + 1, so indexes here are 1-based. BoundaryList is
 * built from such a table, a threshold and an end position, and holds just the active points
 * between two sentinels.
 */
#include "document/SampleDocument.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace sw {

namespace {
    SlicePoint point(std::uint32_t position, std::int32_t level = 0, bool enabled = true,
        bool locked = false, std::uint8_t spare = 0)
    {
        return SlicePoint { position, level, std::uint8_t(enabled ? 1 : 0),
            std::uint8_t(locked ? 1 : 0), 1, spare };
    }
} // namespace

TEST(PointTable, SortPointsOrdersAndLeavesBoundariesAlone)
{
    PointTable t;
    std::mt19937 rng(7);
    std::vector<std::uint32_t> positions;
    for (int i = 0; i < 500; ++i) {
        // Doubling keeps the positions even, from 0 to 199998. The odd boundaries 77 and 99 set
        // below fall inside that range, so a sort that took them in would move them.
        positions.push_back(rng() % 100000 * 2);
        ASSERT_TRUE(t.append(point(positions.back(), i)));
    }
    t[0] = point(77, 5);
    t[501] = point(99, 6);
    t.sortPoints();
    std::sort(positions.begin(), positions.end());
    for (int i = 1; i <= 500; ++i)
        EXPECT_EQ(t[i].position, positions[i - 1]);
    EXPECT_EQ(t[0].position, 77u);
    EXPECT_EQ(t[501].position, 99u);
}

TEST(PointTable, SortPointsWithEqualPositionsFollowsTheSelectionRule)
{
    // Records told apart by their spare byte: for n = 3 the highest slot among the equal
    // largest stays; then slots 1 and 2 (equal) keep their places.
    PointTable t;
    t.append(point(10, 0, true, false, 'a'));
    t.append(point(10, 0, true, false, 'b'));
    t.append(point(10, 0, true, false, 'c'));
    t.sortPoints();
    EXPECT_EQ(t[1].spare, 'a');
    EXPECT_EQ(t[2].spare, 'b');
    EXPECT_EQ(t[3].spare, 'c');

    // 20 moves to the end by exchange with slot 3, which takes the place of the 20.
    PointTable u;
    u.append(point(20, 0, true, false, 'x'));
    u.append(point(10, 0, true, false, 'p'));
    u.append(point(10, 0, true, false, 'q'));
    // n = 3 swaps slots 1 and 3, giving q p x; n = 2 finds two equal 10s and leaves them. A stable
    // sort would give p q x.
    u.sortPoints();
    EXPECT_EQ(std::string({ char(u[1].spare), char(u[2].spare), char(u[3].spare) }), "qpx");
}

TEST(PointTable, SortPointsGivesTheSelectionSortsOrderOfEqualPositions)
{
    // The selection sort as described, against the table's faster way to the same result,
    // on tables with many equal positions told apart by level.
    std::mt19937 rng(11);
    for (const std::uint32_t count : { 1u, 2u, 3u, 17u, 1000u, 8192u }) {
        PointTable t;
        for (std::uint32_t i = 0; i < count; ++i) {
            // Four out of five positions come from just 64 even values, 0 to 126, so the larger
            // tables are full of equal ones. The level holds the append order.
            const std::uint32_t position = i % 5 == 0 ? 2 * i : rng() % 64 * 2;
            t.append(point(position, static_cast<std::int32_t>(i)));
        }
        // Copied before the table is sorted, and with slot 0, so that an index means the same slot
        // in both.
        std::vector<SlicePoint> slots(t.data(), t.data() + count + 1);
        for (std::uint32_t n = count; n >= 1; --n) {
            std::uint32_t largest = n;
            for (std::uint32_t i = n; i >= 1; --i) {
                // Starting at n and replacing only on a strictly larger position picks the highest
                // slot among equals. With >= the lowest would win and the levels would differ.
                if (slots[i].position > slots[largest].position)
                    largest = i;
            }
            std::swap(slots[largest], slots[n]);
        }
        t.sortPoints();
        for (std::uint32_t i = 1; i <= count; ++i) {
            ASSERT_EQ(t[i].position, slots[i].position) << count << " slot " << i;
            ASSERT_EQ(t[i].level, slots[i].level) << count << " slot " << i;
        }
    }
}

TEST(PointTable, AppendStopsAt8192)
{
    PointTable t;
    for (std::uint32_t i = 0; i < PointTable::kMaxPoints; ++i)
        ASSERT_TRUE(t.append(point(i * 2)));
    EXPECT_FALSE(t.append(point(1)));
    EXPECT_EQ(t.count(), 8192u);
    // A full table still needs slot 8193 for its end boundary.
    t.setBoundaries(40000);
    EXPECT_EQ(t[8193].position, 40000u);
}

TEST(Sensitivity, ThresholdAndLabel)
{
    SampleDocument doc;
    EXPECT_EQ(doc.threshold, 65535);
    const struct {
        std::int32_t slider;
        std::int32_t threshold;
        const char* label;
    } cases[] = { { 0, 65534, "0%" }, { 326, 65208, "0%" }, { 327, 65207, "1%" },
        { 32767, 32767, "50%" }, { 65535, -1, "100%" } };
    // The threshold is 65534 minus the slider, so a new document's 65535 is a value the slider
    // cannot give. The label turns to 1% at 327, just short of the exact half percent, 327.675.
    for (const auto& c : cases) {
        doc.setSliderPosition(c.slider);
        EXPECT_EQ(doc.threshold, c.threshold);
        EXPECT_EQ(SampleDocument::sensitivityLabel(c.slider), c.label) << c.slider;
    }
}

TEST(BoundaryList, ActivePointsBetweenSentinels)
{
    PointTable t;
    t.append(point(100, 10)); // active above threshold 5
    t.append(point(200, 3)); // below
    t.append(point(300, 0, false, true)); // locked and disabled: always active
    t.append(point(400, 100, false)); // disabled
    t.append(point(500, 0)); // level 0 is active only at threshold -1
    t.setBoundaries(1000);
    BoundaryList list;
    list.build(t, 5, 1000);
    ASSERT_EQ(list.count(), 2u);
    EXPECT_EQ(list[1].position, 100u);
    EXPECT_EQ(list[2].position, 300u);
    EXPECT_EQ(list[0].position, 0u);
    EXPECT_EQ(list[3].position, 1000u);
    list.build(t, SampleDocument::kLoadedThreshold, 1000);
    EXPECT_EQ(list.count(), 1u) << "after a load only locked points are active";
    // A level must exceed the threshold, so at -1 the levels 10, 3 and 0 count, plus the locked
    // point. The disabled point at 400 stays out in spite of its level of 100.
    list.build(t, -1, 1000);
    EXPECT_EQ(list.count(), 4u);
}

TEST(BoundaryList, CountRegionPoints)
{
    PointTable t;
    for (const std::uint32_t p : { 100u, 200u, 300u, 400u })
        t.append(point(p, 10));
    BoundaryList list;
    list.build(t, 0, 1000);
    const struct {
        std::uint32_t left, right, expected;
    } cases[] = { { 0, 0, 0 }, { 0, 1000, 4 }, { 100, 400, 2 }, { 99, 401, 4 }, { 250, 260, 0 },
        { 400, 1000, 0 }, { 0, 100, 0 } };
    // Both ends are exclusive: 100..400 counts 200 and 300 only. 0..1000 gives 4, so the sentinels
    // at 0 and 1000 are not counted.
    for (const auto& c : cases)
        EXPECT_EQ(list.countRegionPoints(c.left, c.right), c.expected) << c.left << ".." << c.right;
}

TEST(SampleDocument, TitleAndStatusText)
{
    SampleDocument doc;
    EXPECT_EQ(doc.title(), "Slicewright");
    EXPECT_EQ(doc.formatText(), "No File Loaded");
    doc.fileName = "/music/loops/take.wav";
    doc.documentPresent = true;
    doc.format = WaveFormat::pcm16(2, 44100);
    EXPECT_EQ(doc.title(), "take.wav - Slicewright");
    EXPECT_EQ(doc.formatText(), "16 Bit / 44100 hz stereo");
    doc.beginEdit();
    EXPECT_TRUE(doc.titleWasClean);
    doc.markModified();
    EXPECT_EQ(doc.title(), "take.wav* - Slicewright");
    doc.undoCaption = "&Redo";
    // beginEdit records whether the title was unmodified at that moment, hence false after
    // markModified. It also resets the caption, which is why Redo is planted first.
    doc.beginEdit();
    EXPECT_FALSE(doc.titleWasClean);
    EXPECT_EQ(doc.undoCaption, "&Undo");
}

} // namespace sw
