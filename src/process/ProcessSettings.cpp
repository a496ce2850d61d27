#include "process/ProcessSettings.h"

#include "document/SampleDocument.h"

#include <algorithm>
#include <limits>

namespace sw {

std::optional<std::int32_t> ProcessSettings::parseWholeNumber(const std::string& text)
{
    std::size_t i = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (!text.empty() && (text[0] == '-' || text[0] == '+'))
        i = 1;
    if (i == text.size())
        return std::nullopt;
    std::int64_t value = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9')
            return std::nullopt;
        value = value * 10 + (text[i] - '0');
        if (value > std::int64_t(std::numeric_limits<std::int32_t>::max()) + 1)
            return std::nullopt;
    }
    value = negative ? -value : value;
    if (value > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(value);
}

bool ProcessSettings::normaliseAccepts(const std::string& text)
{
    return parseWholeNumber(text).has_value();
}

int ProcessSettings::rateEntryFor(std::uint32_t rate)
{
    for (int i = static_cast<int>(kRateEntries.size()) - 1; i >= 0; --i) {
        if (static_cast<std::uint32_t>(std::stoi(kRateEntries[i])) / 100 == rate / 100)
            return i;
    }
    return -1;
}

std::optional<std::uint32_t> ProcessSettings::parseRate(const std::string& text)
{
    const auto value = parseWholeNumber(text);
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
    return { "Use Left Channel", "Use Right Channel", "Merge Channels" };
}

int ProcessSettings::convertDefault(bool stereo)
{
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
    return doc.documentPresent && doc.rightLocator > doc.leftLocator
        && doc.rightLocator - doc.leftLocator > 50;
}

} // namespace sw
