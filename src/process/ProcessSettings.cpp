/*
 * Implements the rules by which the processing dialogs read, limit and preselect their values. The
 * functions are static and keep no state, so the stored settings change only where a caller
 * assigns a result.
 */
#include "process/ProcessSettings.h"

#include "document/IntegerText.h"
#include "document/SampleDocument.h"

#include <algorithm>

namespace sw {

std::optional<std::int32_t> ProcessSettings::parseWholeNumber(const std::string& text)
{
    return parseIntegerText<std::int32_t>(text);
}

bool ProcessSettings::normaliseAccepts(const std::string& text)
{
    return parseWholeNumber(text).has_value();
}

int ProcessSettings::rateEntryFor(std::uint32_t rate)
{
    for (int i = static_cast<int>(kRateEntries.size()) - 1; i >= 0; --i) {
        // Dividing both sides by 100 ignores the last two digits: 44150 and 44100 both give 441
        // and match entry 1, while 44000 gives 440 and matches none.
        if (static_cast<std::uint32_t>(std::stoi(kRateEntries[i])) / 100 == rate / 100)
            return i;
    }
    return -1;
}

std::optional<std::uint32_t> ProcessSettings::parseRate(const std::string& text)
{
    const auto value = parseWholeNumber(text);
    // Zero and negative values are refused before the cast, which would turn -1 into 4294967295.
    if (!value || *value <= 0)
        return std::nullopt;
    return static_cast<std::uint32_t>(*value);
}

std::string ProcessSettings::convertCaption(bool stereo)
{
    return stereo ? "Convert to mono" : "Convert to stereo";
}

std::vector<std::string> ProcessSettings::convertChoices(bool stereo)
{
    if (!stereo)
        return { "Mono to stereo" };
    // Same order as UseLeft, UseRight and Merge in ChannelConversion, so an index here is one
    // below the enum value.
    return { "Use Left Channel", "Use Right Channel", "Merge Channels" };
}

int ProcessSettings::convertDefault(bool stereo)
{
    // Index 2 is "Merge Channels"; a mono document has the single choice 0.
    return stereo ? 2 : 0;
}

int ProcessSettings::clampThreshold(int value)
{
    return std::clamp(value, kThresholdMin, kThresholdMax);
}

int ProcessSettings::clampGap(int value)
{
    return std::clamp(value, kGapMin, kGapMax);
}

bool ProcessSettings::stripSilenceRuns(const SampleDocument& doc)
{
    // The order of the locators is tested first, so the difference is taken only for a forward
    // region. Exactly 50 bytes does not run; 52 does.
    return doc.documentPresent && doc.rightLocator > doc.leftLocator
        && doc.rightLocator - doc.leftLocator > 50;
}

} // namespace sw
