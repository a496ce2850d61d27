/*
 * Pins down the rules behind the processing dialogs: which texts count as numbers, which list
 * entry a rate selects, and how values are limited. The functions under test are static and need
 * no dialog; only the strip silence check needs a document.
 */
#include "process/ProcessSettings.h"

#include "support/DocumentFixture.h"

#include <gtest/gtest.h>

namespace sw {

TEST(ProcessSettings, WholeNumbersEnableOk)
{
    // The limits are those of a signed 32-bit integer: 2147483647 passes and one more is refused.
    // A leading plus is accepted, a leading space or a fraction isn't.
    const std::pair<const char*, std::optional<std::int32_t>> cases[] = {
        { "100", 100 },
        { "-100", -100 },
        { "+5", 5 },
        { "0", 0 },
        { "2147483647", 2147483647 },
        { "-2147483648", INT32_MIN },
        { "2147483648", std::nullopt },
        { "abc", std::nullopt },
        { "", std::nullopt },
        { "-", std::nullopt },
        { "12.5", std::nullopt },
        { " 12", std::nullopt },
        { "99999999999999999999", std::nullopt },
    };
    for (const auto& [text, value] : cases) {
        EXPECT_EQ(ProcessSettings::parseWholeNumber(text), value) << text;
        EXPECT_EQ(ProcessSettings::normaliseAccepts(text), value.has_value()) << text;
    }
}

TEST(ProcessSettings, SampleRateDialog)
{
    EXPECT_EQ(ProcessSettings::rateEntryFor(48000), 0);
    EXPECT_EQ(ProcessSettings::rateEntryFor(44100), 1);
    EXPECT_EQ(ProcessSettings::rateEntryFor(44199), 1);
    EXPECT_EQ(ProcessSettings::rateEntryFor(11025), 3);
    // A rate without a list entry gives -1, yet the same rate typed as text is valid.
    EXPECT_EQ(ProcessSettings::rateEntryFor(32000), -1);
    EXPECT_EQ(ProcessSettings::parseRate("32000"), 32000u);
    EXPECT_FALSE(ProcessSettings::parseRate("32k"));
    EXPECT_FALSE(ProcessSettings::parseRate("0"));
    EXPECT_FALSE(ProcessSettings::parseRate("-44100"));
}

TEST(ProcessSettings, ConvertAndStripSilenceDialogs)
{
    EXPECT_EQ(ProcessSettings::convertCaption(false), "Convert to stereo");
    EXPECT_EQ(
        ProcessSettings::convertChoices(false), std::vector<std::string> { "Mono to stereo" });
    EXPECT_EQ(ProcessSettings::convertCaption(true), "Convert to mono");
    const auto choices = ProcessSettings::convertChoices(true);
    ASSERT_EQ(choices.size(), 3u);
    EXPECT_EQ(choices[ProcessSettings::convertDefault(true)], "Merge Channels");
    // Values out of range move to the nearest limit: 1 and 61 for the threshold, 10 and 15000 for
    // the gap.
    EXPECT_EQ(ProcessSettings::clampThreshold(0), 1);
    EXPECT_EQ(ProcessSettings::clampThreshold(99), 61);
    EXPECT_EQ(ProcessSettings::clampGap(5), 10);
    EXPECT_EQ(ProcessSettings::clampGap(20000), 15000);

    // An empty document is refused. With the right locator at 50 the command is still refused and
    // at 51 it runs, so the limit itself is excluded.
    SampleDocument doc;
    EXPECT_FALSE(ProcessSettings::stripSilenceRuns(doc));
    test::setUpDocument(doc, std::vector<std::int16_t>(100, 0), 1);
    EXPECT_TRUE(ProcessSettings::stripSilenceRuns(doc));
    doc.rightLocator = 50;
    EXPECT_FALSE(ProcessSettings::stripSilenceRuns(doc));
    doc.rightLocator = 51;
    EXPECT_TRUE(ProcessSettings::stripSilenceRuns(doc));
}

} // namespace sw
