#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace sw {

struct SampleDocument;

// The input rules of the "Change bars and beats" dialog (BarsBeatsDialog): both fields parse as
// 64-bit integers; accepted values end at the limits of the up-down controls.
class BarsBeatsInput {
public:
    static constexpr std::int32_t kMaxPosition = 32767;

    struct Values {
        std::int32_t bars;
        std::int32_t beats;
    };

    static std::optional<std::int64_t> parse(const std::string& text);

    // Whether Enter (or closing other than with Esc) would take the fields.
    static bool valid(const std::string& barsText, const std::string& beatsText);

    // The positions the fields give, each clamped to 0..32767; nothing when invalid.
    static std::optional<Values> values(const std::string& barsText, const std::string& beatsText);

    // Enter, or closing the window other than with Esc: with valid fields sets bars and beats
    // and runs UpdateTempo; returns the new tempo label, or nothing (the dialog stays open
    // on Enter). Esc simply does not call this.
    static std::optional<std::string> accept(
        SampleDocument& doc, const std::string& barsText, const std::string& beatsText);
};

} // namespace sw
