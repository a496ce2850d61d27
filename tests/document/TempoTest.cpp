/*
 * Checks how typed bars, beats and sensitivity texts become document values and labels. A
 * two-second loop is loaded, the texts are parsed, and the tests compare both the returned result
 * and the fields left in the document, which rejected input must not touch. The check before a cut
 * gets its answers from a scripted prompt, so each answer is queued before the call.
 */
#include "document/Tempo.h"
#include "document/BarsBeatsInput.h"
#include "document/SensitivityInput.h"
#include "support/FinderFixtures.h"
#include "util/RecordingPrompt.h"

#include <gtest/gtest.h>

namespace sw {

namespace {
    // A loop of 88200 frames at 44100 Hz with the region over all of it.
    SampleDocument twoSecondLoop(std::uint16_t channels)
    {
        SampleDocument doc;
        loadSignal(doc, test::Signal(channels, 88200));
        return doc;
    }
} // namespace

struct TempoCase {
    const char* bars;
    const char* beats;
    std::uint16_t channels;
    const char* label; // nullptr: the texts change nothing
};

class TempoCases : public ::testing::TestWithParam<TempoCase> { };

TEST_P(TempoCases, UpdateTempoGivesThisLabel)
{
    const TempoCase& c = GetParam();
    SampleDocument doc = twoSecondLoop(c.channels);
    // No row produces these values, so a rejected text that still wrote a field would show up
    // below.
    doc.bars = 7;
    doc.beats = 1;
    doc.tempo = 99.0;
    const auto label = UpdateTempo(doc, c.bars, c.beats);
    if (!c.label) {
        EXPECT_FALSE(label);
        EXPECT_EQ(doc.bars, 7);
        EXPECT_EQ(doc.beats, 1);
        EXPECT_EQ(doc.tempo, 99.0);
        return;
    }
    // Stops on an empty result, which the next line would dereference. Only rows with a label get
    // this far, so std::stoi never sees the unparsable texts.
    ASSERT_TRUE(label);
    EXPECT_EQ(*label, c.label);
    EXPECT_EQ(doc.bars, std::stoi(c.bars));
    EXPECT_EQ(doc.beats, std::stoi(c.beats));
}

// A bar counts four beats and the region lasts two seconds: 2 bars and 2 beats are 10 beats, and
// 10 / 2 * 60 = 300. The channel count must not change the result.
INSTANTIATE_TEST_SUITE_P(Labels, TempoCases,
    ::testing::Values(TempoCase { "1", "0", 1, "120.00 BPM" },
        TempoCase { "1", "0", 2, "120.00 BPM" }, TempoCase { "0", "3", 2, "90.00 BPM" },
        TempoCase { "2", "2", 1, "300.00 BPM" }, TempoCase { "0", "0", 1, "0.00 BPM" },
        TempoCase { "x", "0", 1, nullptr }, TempoCase { "1", "-1", 1, nullptr },
        TempoCase { "", "0", 1, nullptr }, TempoCase { "99999999999", "0", 1, nullptr }));

TEST(Tempo, LabelWidthAndAnEmptyRegion)
{
    EXPECT_EQ(tempoLabel(0.5), "0.50 BPM");
    EXPECT_EQ(tempoLabel(1234.567), "1234.57 BPM");
    SampleDocument doc = twoSecondLoop(1);
    // Equal locators give a length of zero, which must not end up as a divisor.
    doc.leftLocator = doc.rightLocator = 1000;
    EXPECT_EQ(UpdateTempo(doc), "0.00 BPM") << "an empty region has no tempo, not infinity";
    EXPECT_EQ(doc.tempo, 0.0);
}

TEST(Tempo, CheckBeforeACutAsksOnlyWithoutBarsAndBeats)
{
    SampleDocument doc = twoSecondLoop(2);
    RecordingPrompt prompt;
    doc.bars = 0;
    doc.beats = 2;
    EXPECT_TRUE(checkTempoBeforeCut(doc, prompt));
    EXPECT_TRUE(prompt.empty());

    doc.beats = 0;
    prompt.script(UserPrompt::Answer::Cancel);
    EXPECT_FALSE(checkTempoBeforeCut(doc, prompt));
    ASSERT_EQ(prompt.entries().size(), 1u);
    EXPECT_EQ(prompt.last().text, "No tempo information has been set!\r\nSet to one bar?");
    EXPECT_EQ(prompt.last().icon, UserPrompt::Icon::Warning);
    EXPECT_EQ(prompt.last().buttons, UserPrompt::Buttons::YesCancel);
    EXPECT_EQ(doc.bars, 0);

    // Cancel left bars at 0, so this call asks again; one bar is then four beats in two seconds,
    // hence 120.
    prompt.script(UserPrompt::Answer::Yes);
    EXPECT_TRUE(checkTempoBeforeCut(doc, prompt));
    EXPECT_EQ(doc.bars, 1);
    EXPECT_EQ(doc.beats, 0);
    EXPECT_DOUBLE_EQ(doc.tempo, 120.0);
}

TEST(BarsBeatsInput, ParsesSixtyFourBitsAndClampsToTheUpDownRange)
{
    EXPECT_EQ(BarsBeatsInput::parse("40000"), 40000);
    EXPECT_EQ(BarsBeatsInput::parse("-3"), -3);
    EXPECT_EQ(BarsBeatsInput::parse("9000000000"), 9000000000LL);
    EXPECT_FALSE(BarsBeatsInput::parse(""));
    EXPECT_FALSE(BarsBeatsInput::parse("12a"));
    EXPECT_FALSE(BarsBeatsInput::parse("99999999999999999999"));
    EXPECT_FALSE(BarsBeatsInput::valid("2", ""));

    SampleDocument doc = twoSecondLoop(1);
    // Both texts must be valid before either is stored: the good 2 is dropped along with the x.
    EXPECT_FALSE(BarsBeatsInput::accept(doc, "2", "x")) << "Enter with invalid input";
    EXPECT_EQ(doc.bars, 1);
    // Both texts parse and are then clamped: 32767 bars and 0 beats are 131068 beats in two
    // seconds, or 65534 a second, times 60.
    EXPECT_EQ(BarsBeatsInput::accept(doc, "40000", "-5"), "3932040.00 BPM");
    EXPECT_EQ(doc.bars, 32767);
    EXPECT_EQ(doc.beats, 0);
}

TEST(SensitivityInput, WholePercentagesOnly)
{
    EXPECT_EQ(SensitivityInput::initialText(65536), "0");
    EXPECT_EQ(SensitivityInput::initialText(65534 - 32767), "50");
    EXPECT_EQ(SensitivityInput::initialText(-1), "100");
    for (const char* bad : { "101", "", "-1", "1.5", "abc", "0100" })
        EXPECT_FALSE(SensitivityInput::parse(bad)) << bad;
    EXPECT_EQ(SensitivityInput::parse("007"), 7);

    SampleDocument doc = twoSecondLoop(1);
    EXPECT_FALSE(SensitivityInput::accept(doc, "101"));
    EXPECT_EQ(doc.sliderPosition, 0);
    EXPECT_TRUE(SensitivityInput::accept(doc, "100"));
    // Threshold falls as the slider rises: 65534 - 65535 = -1 at full sensitivity.
    EXPECT_EQ(doc.sliderPosition, 65535);
    EXPECT_EQ(doc.threshold, -1);
    EXPECT_EQ(SampleDocument::sensitivityLabel(doc.sliderPosition), "100%");
    EXPECT_TRUE(SensitivityInput::accept(doc, "50"));
    EXPECT_EQ(doc.sliderPosition, 32768); // 32767.5 rounds to even
}

} // namespace sw
