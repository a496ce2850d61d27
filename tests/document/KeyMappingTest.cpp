/*
 * Checks how KeyMapping turns a base note, an interval and a white-keys switch into one note per
 * segment, and when it refuses a layout that runs too high. The tests drive it through its setters
 * and read back notes, key ranges and labels. The limit and smoothing tests also open it with
 * show(), which takes the point count and the context, and call close() before the next show().
 */
#include "document/KeyMapping.h"

#include <gtest/gtest.h>

#include <vector>

namespace sw {

namespace {
    std::vector<int> notes(const KeyMapping& m, std::uint32_t count)
    {
        std::vector<int> out;
        for (std::uint32_t k = 0; k < count; ++k)
            out.push_back(m.note(k));
        return out;
    }
} // namespace

TEST(KeyMapping, DefaultsAndLabels)
{
    KeyMapping m;
    EXPECT_EQ(m.baseNote(), 48);
    EXPECT_EQ(m.interval(), 0);
    EXPECT_EQ(m.noteLabel(), "C");
    EXPECT_EQ(m.octaveLabel(), 2);
    EXPECT_TRUE(m.smoothEndPoints());
    EXPECT_EQ(m.smoothingLevel(), 30);
    EXPECT_EQ(m.effectiveSmoothingLevel(), 30);
    EXPECT_EQ(m.smoothingHint(), "Smooth level (50%)");
    EXPECT_EQ(m.bankName(), "Slicewright");
    m.setSmoothingLevel(1);
    EXPECT_EQ(m.smoothingHint(), "Smooth level (2%)");
    m.setSmoothEndPoints(false);
    EXPECT_EQ(m.effectiveSmoothingLevel(), 0);
    // Note indexes count from 1 and octave positions from 0: index 11 is ten semitones above C, so
    // position 0 gives note 10. The octave label is the position less 2.
    m.setNoteIndex(11);
    m.setOctavePosition(0);
    EXPECT_EQ(m.noteLabel(), "A#");
    EXPECT_EQ(m.octaveLabel(), -2);
    EXPECT_EQ(m.baseNote(), 10);
    // A longer name is cut to 255 characters, not refused.
    m.setBankName(std::string(300, 'x'));
    EXPECT_EQ(m.bankName().size(), 255u);
}

TEST(KeyMapping, ChromaticNotesAndKeyRanges)
{
    KeyMapping m;
    // An interval of 2 leaves two free keys between roots, so notes step by 3. Each root takes
    // half of the free keys on either side: 51 covers 50 to 52.
    m.setInterval(2);
    EXPECT_EQ(notes(m, 4), (std::vector<int> { 48, 51, 54, 57 }));
    const auto range = m.keyRange(1);
    EXPECT_EQ(range.low, 50);
    EXPECT_EQ(range.high, 52);
    EXPECT_EQ(range.root, 51);
    m.setInterval(5); // even steps only
    EXPECT_EQ(m.interval(), 4);
    m.setBaseNote(61);
    EXPECT_EQ(m.noteLabel(), "C#");
    EXPECT_EQ(m.octavePosition(), 5);
    EXPECT_EQ(m.note(2), 71);
}

TEST(KeyMapping, WhiteKeysFromTheOctaveAndBackAgain)
{
    KeyMapping m;
    m.setNoteIndex(3);
    m.setInterval(4);
    // White keys pin the interval to 0 and the note to C. The D and the interval 4 set before are
    // kept aside and return once the switch is cleared.
    m.setWhiteKeysOnly(true);
    EXPECT_EQ(m.interval(), 0);
    EXPECT_EQ(m.noteLabel(), "C");
    EXPECT_EQ(notes(m, 9), (std::vector<int> { 48, 50, 52, 53, 55, 57, 59, 60, 62 }));
    EXPECT_EQ(m.keyRange(6).low, 59);
    EXPECT_EQ(m.keyRange(6).high, 59);
    m.setNoteIndex(5); // the controls are disabled
    EXPECT_EQ(m.noteLabel(), "C");
    m.setWhiteKeysOnly(false);
    EXPECT_EQ(m.noteLabel(), "D");
    EXPECT_EQ(m.interval(), 4);
    EXPECT_EQ(m.baseNote(), 50);
}

// The highest note a mapping may reach is 126.
TEST(KeyMapping, LimitCheckRefusesNotesAbove126)
{
    KeyMapping m;
    struct Case {
        const char* name;
        std::uint32_t points; // inside the region: segments - 1
        int interval;
        bool whiteKeys, baseNoteOnly, forTemplate;
        bool ok;
    } const cases[] = {
        { "79 segments end on 126", 78, 0, false, false, false, true },
        { "80 segments", 79, 0, false, false, false, false },
        { "interval 2, 27 segments: 126", 26, 2, false, false, false, true },
        { "interval 2, 28 segments", 27, 2, false, false, false, false },
        { "white keys, 46 segments: 124", 45, 0, true, false, false, true },
        { "white keys, 47 segments: 127", 46, 0, true, false, false, false },
        { "base note only, template", 5000, 0, false, true, true, true },
        { "base note only, bank", 5000, 0, false, true, false, false },
    };
    // The interval is set while white keys are off, because that mode pins it to 0. The top note
    // is the base plus points x (interval + 1): 48 + 26 x 3 = 126 passes, while 27 points give
    // 129. With white keys, 46 points are six octaves and four steps: 48 + 72 + 7 = 127.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m.setWhiteKeysOnly(false);
        m.reset();
        m.setInterval(c.interval);
        m.setWhiteKeysOnly(c.whiteKeys);
        m.setBaseNoteOnly(c.baseNoteOnly);
        m.show(c.points, c.forTemplate);
        EXPECT_EQ(m.okEnabled(), c.ok);
        EXPECT_EQ(m.warningVisible(), !c.ok);
        m.close();
    }
    // An octave that starts above 126 is refused even for one segment.
    m.setBaseNoteOnly(false);
    m.setBaseNote(127);
    m.show(0, false);
    EXPECT_FALSE(m.okEnabled());
}

// The flag given to show() selects which remembered tick applies, so clearing it in one context
// leaves the other ticked.
TEST(KeyMapping, SmoothTickIsRememberedPerContext)
{
    KeyMapping m;
    m.show(3, true);
    m.setSmoothEndPoints(false);
    m.close();
    m.show(3, false);
    EXPECT_TRUE(m.smoothEndPoints());
    m.close();
    m.show(3, true);
    EXPECT_FALSE(m.smoothEndPoints());
}

} // namespace sw
