/*
 * Pins down the MIDI file that MidiTemplate writes: a header and one track with name, time
 * signature and tempo, then a note-on and a note-off per segment. Expected output is spelled out
 * as bytes, either for the whole file or, through noteBytes(), for the note events alone. Segment
 * positions are offsets into the sample; the template scales them from the region onto bars and
 * beats at 480 ticks a quarter, and the tests follow that path from tick to event to delta time.
 */
#include "export/MidiTemplate.h"
#include "support/WaveBuilder.h"

#include <gtest/gtest.h>

#include <limits>

namespace sw {

using test::Bytes;

namespace {
    Bytes vlq(std::uint32_t v)
    {
        Bytes out;
        MidiTemplate::appendVariableLength(out, v);
        return out;
    }

    // The track of a template without its fixed events: what follows the tempo event
    // (and the controller pair) up to the end of the track.
    Bytes noteBytes(const MidiTemplate& t)
    {
        const Bytes all = t.bytes();
        // 22 is the 14-byte file header plus the 8-byte track header. The 4 before the name are
        // delta, FF, 03 and a length that fits one byte only up to 127 characters, so a longer
        // name would shift the result.
        const std::size_t fixed = 22 + 4 + t.trackName.size() + 8 + 7 + (t.filterEnable ? 8 : 0);
        return Bytes(all.begin() + static_cast<long>(fixed), all.end() - 4);
    }

    MidiTemplate twoBarExample()
    {
        MidiTemplate t;
        t.trackName = "Slicewright";
        t.tempo = 120.0;
        t.bars = 2;
        t.left = 0;
        t.right = 88200 * 4;
        t.points = { 88200, 176400 };
        t.notes = { 48, 49, 50 };
        return t;
    }
} // namespace

TEST(MidiTemplate, VariableLengthQuantities)
{
    // Seven bits go into each byte, with the high bit set on all but the last: 200 = 1 * 128 + 72
    // gives 81 48. 0x0FFFFFFF is the largest value that four bytes can hold.
    const struct {
        std::uint32_t value;
        Bytes bytes;
    } cases[] = {
        { 0, { 0x00 } },
        { 127, { 0x7F } },
        { 128, { 0x81, 0x00 } },
        { 200, { 0x81, 0x48 } },
        { 960, { 0x87, 0x40 } },
        { 16383, { 0xFF, 0x7F } },
        { 16384, { 0x81, 0x80, 0x00 } },
        { 0x0FFFFFFF, { 0xFF, 0xFF, 0xFF, 0x7F } },
    };
    for (const auto& c : cases)
        EXPECT_EQ(vlq(c.value), c.bytes) << c.value;
}

// Two bars at 120 BPM with points at a quarter and half of the region, byte for byte.
TEST(MidiTemplate, TwoBarExampleIsLaidOutExactly)
{
    // The track length of 61 is name 15, time signature 8, tempo 7, notes 4 + 9 + 9 + 5 and end of
    // track 4. The tempo bytes 07 A1 20 are 500000 microseconds a quarter.
    const Bytes expected = {
        'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x01, 0xE0, //
        'M', 'T', 'r', 'k', 0, 0, 0, 61, //
        0x00, 0xFF, 0x03, 11, 'S', 'l', 'i', 'c', 'e', 'w', 'r', 'i', 'g', 'h', 't', //
        0x00, 0xFF, 0x58, 0x04, 0x04, 0x02, 0x18, 0x08, //
        0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20, //
        0x00, 0x90, 48, 0x60, //
        0x87, 0x40, 0x80, 48, 0x60, 0x00, 0x90, 49, 0x60, // 960
        0x87, 0x40, 0x80, 49, 0x60, 0x00, 0x90, 50, 0x60, // 1920
        0x8F, 0x00, 0x80, 50, 0x60, // 3840
        0x00, 0xFF, 0x2F, 0x00, //
    };
    EXPECT_EQ(twoBarExample().bytes(), expected);
}

TEST(MidiTemplate, HeaderFormatControllersAndLongNames)
{
    MidiTemplate t = twoBarExample();
    t.format = 1;
    t.filterEnable = true;
    t.trackName = std::string(200, 'x');
    const Bytes b = t.bytes();
    EXPECT_EQ(Bytes(b.begin() + 8, b.begin() + 14), (Bytes { 0, 1, 0, 1, 0x01, 0xE0 }));
    // The name's length is a variable-length quantity too.
    EXPECT_EQ(Bytes(b.begin() + 22, b.begin() + 27), (Bytes { 0x00, 0xFF, 0x03, 0x81, 0x48 }));
    // A 200-character name needs two length bytes, so it starts at 27 instead of 26; time
    // signature (8) and tempo (7) follow it.
    const std::size_t controllers = 27 + 200 + 8 + 7;
    EXPECT_EQ(Bytes(b.begin() + static_cast<long>(controllers),
                  b.begin() + static_cast<long>(controllers + 8)),
        (Bytes { 0x00, 0xB0, 0x63, 0x7F, 0x00, 0xB0, 0x62, 0x15 }));
    const std::uint32_t trackLength = std::uint32_t(b[18]) << 24 | b[19] << 16 | b[20] << 8 | b[21];
    EXPECT_EQ(trackLength, b.size() - 22);
}

TEST(MidiTemplate, TempoIsRoundedHalfToEvenAndKeptInThreeBytes)
{
    const double inf = std::numeric_limits<double>::infinity();
    // The value is 60,000,000 / tempo, kept within 1 and 0xFFFFFF. A tempo of 3 gives 20,000,000,
    // too large for three bytes, and infinity gives 0, which is raised to 1.
    const struct {
        double tempo;
        std::uint32_t us;
    } cases[] = {
        { 120.0, 500000 }, { 90.0, 666667 }, { 4e7, 2 }, // 1.5
        { 2.4e7, 2 }, // 2.5
        { 0.0, 0xFFFFFF }, // no tempo
        { 3.0, 0xFFFFFF }, // slower than the event can say
        { inf, 1 }, // an empty region
    };
    for (const auto& c : cases)
        EXPECT_EQ(MidiTemplate::tempoMicroseconds(c.tempo), c.us) << c.tempo;
}

// Absolute times are rounded half to even; deltas are their differences.
TEST(MidiTemplate, TimesAreRoundedFromAbsolutePositions)
{
    MidiTemplate t;
    t.bars = 1;
    t.left = 100;
    // 3840 bytes on 1920 ticks make two bytes a tick, so odd distances from left land exactly on
    // halves.
    t.right = 100 + 3840;
    EXPECT_EQ(t.regionTicks(), 1920u);
    EXPECT_EQ(t.tickAt(101), 0u); // 0.5
    EXPECT_EQ(t.tickAt(103), 2u); // 1.5
    EXPECT_EQ(t.tickAt(105), 2u); // 2.5
    EXPECT_EQ(t.tickAt(t.right), 1920u);

    t.points = { 101, 103, 105 };
    t.notes = { 1, 2, 3, 4 };
    // Rounding each one-tick gap by itself would put the points at 0, 1 and 2 instead of 0, 2 and
    // 2. The final delta is 1920 - 2 = 1918, or 8E 7E.
    const Bytes expected = {
        0x00, 0x90, 1, 0x60, //
        0x00, 0x80, 1, 0x60, 0x00, 0x90, 2, 0x60, // 0
        0x02, 0x80, 2, 0x60, 0x00, 0x90, 3, 0x60, // 2
        0x00, 0x80, 3, 0x60, 0x00, 0x90, 4, 0x60, // 2
        0x8E, 0x7E, 0x80, 4, 0x60, // 1920
    };
    EXPECT_EQ(noteBytes(t), expected);

    // Beats count as quarters of a bar.
    t.bars = 2;
    t.beats = 3;
    EXPECT_EQ(t.regionTicks(), 2u * 1920 + 3 * 480);
}

// Reverse order plays the segments from the last to the first, each for its own length.
TEST(MidiTemplate, ReverseOrderKeepsEachSegmentsDuration)
{
    MidiTemplate t;
    t.bars = 1;
    t.left = 0;
    t.right = 4000;
    t.points = { 500, 2500 }; // ticks 240 and 1200
    t.notes = { 48, 51, 54 };

    using E = MidiTemplate::NoteEvent;
    auto same = [](const std::vector<E>& a, const std::vector<E>& b) {
        // The sizes must agree before the loop indexes b with a's count.
        if (a.size() != b.size())
            return false;
        for (std::size_t i = 0; i < a.size(); ++i) {
            if (a[i].tick != b[i].tick || a[i].on != b[i].on || a[i].note != b[i].note)
                return false;
        }
        return true;
    };
    EXPECT_TRUE(same(t.noteEvents(),
        { { 0, true, 48 }, { 240, false, 48 }, { 240, true, 51 }, { 1200, false, 51 },
            { 1200, true, 54 }, { 1920, false, 54 } }));
    // The segments last 240, 960 and 720 ticks. Reversed they run 720, 960, 240, so the inner
    // edges move to 720 and 1680 while each note stays with its segment.
    t.reverse = true;
    EXPECT_TRUE(same(t.noteEvents(),
        { { 0, true, 54 }, { 720, false, 54 }, { 720, true, 51 }, { 1680, false, 51 },
            { 1680, true, 48 }, { 1920, false, 48 } }));
}

TEST(MidiTemplate, RegionWithoutPointsIsOneNote)
{
    MidiTemplate t;
    t.bars = 8; // 15360 ticks
    t.left = 0;
    t.right = 1000;
    t.notes = { 60 };
    EXPECT_EQ(noteBytes(t), (Bytes { 0x00, 0x90, 60, 0x60, 0xF8, 0x00, 0x80, 60, 0x60 }));
    t.bars = 0;
    t.beats = 0;
    // With a region length of 0, scaling a position would divide by zero; both events are expected
    // at tick 0.
    t.right = 0; // empty region
    EXPECT_EQ(noteBytes(t), (Bytes { 0x00, 0x90, 60, 0x60, 0x00, 0x80, 60, 0x60 }));
}

TEST(MidiTemplate, RefusesNotesThatAreNotMidiNotes)
{
    MidiTemplate t;
    t.right = 100;
    // A data byte above 127 has its high bit set and would be read as a status byte.
    t.notes = { 128 };
    EXPECT_THROW(t.bytes(), std::invalid_argument);
    t.notes = { 1, 2 }; // one more than the segments
    EXPECT_THROW(t.bytes(), std::invalid_argument);
}

} // namespace sw
