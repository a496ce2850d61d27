/*
 * Converts between the dialog's percentage and the 0..65535 slider scale; the threshold runs the
 * other way, so threshold 0 shows as 100 and 65535 as 0.
 */
#include "document/SensitivityInput.h"

#include "document/IntegerText.h"
#include "document/SampleDocument.h"
#include "util/Rounding.h"

namespace sw {

std::string SensitivityInput::initialText(std::int32_t threshold)
{
    return std::to_string(roundHalfEven((65535 - threshold) / 65535.0 * 100.0));
}

std::optional<std::int32_t> SensitivityInput::parse(const std::string& text)
{
    if (text.empty() || text.size() > kMaxLength)
        return std::nullopt;
    const auto value = parseIntegerText<std::int32_t>(text);
    if (!value || *value < 0 || *value > 100)
        return std::nullopt;
    return value;
}

std::int32_t SensitivityInput::sliderPosition(double percent)
{
    return roundHalfEven(percent / 100.0 * 65535.0);
}

bool SensitivityInput::accept(SampleDocument& doc, const std::string& text)
{
    // The document is touched only after the text has parsed, so a refused entry leaves it as it
    // was.
    const auto v = parse(text);
    if (!v)
        return false;
    doc.setSliderPosition(sliderPosition(*v));
    return true;
}

} // namespace sw
