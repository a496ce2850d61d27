#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace sw {

struct SampleDocument;

// The input rules of the "Sensitivity" dialog (SensitivityDialog): a whole percentage 0..100.
class SensitivityInput {
public:
    static constexpr std::size_t kMaxLength = 3;

    // The field's text on showing: round((65535 - threshold) / 65535 x 100).
    static std::string initialText(std::int32_t threshold);

    // The percentage, when the text is a whole number from 0 to 100.
    static std::optional<std::int32_t> parse(const std::string& text);

    // The slider position of a percentage: round(v / 100 x 65535).
    static std::int32_t sliderPosition(double percent);

    // Enter: with a valid text moves the slider (threshold, BoundaryList, as a slider move does)
    // and returns true; otherwise nothing happens and the dialog stays open.
    static bool accept(SampleDocument& doc, const std::string& text);
};

} // namespace sw
