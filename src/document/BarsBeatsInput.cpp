/*
 * Turns the two text fields into bar and beat numbers and applies them to a document. valid and
 * values both rest on parse, so they agree on what is acceptable, and accept changes the document
 * only when both fields parse.
 */
#include "document/BarsBeatsInput.h"

#include "document/IntegerText.h"
#include "document/SampleDocument.h"
#include "document/Tempo.h"

#include <algorithm>

namespace sw {

std::optional<std::int64_t> BarsBeatsInput::parse(const std::string& text)
{
    return parseIntegerText<std::int64_t>(text);
}

bool BarsBeatsInput::valid(const std::string& barsText, const std::string& beatsText)
{
    return parse(barsText) && parse(beatsText);
}

std::optional<BarsBeatsInput::Values> BarsBeatsInput::values(
    const std::string& barsText, const std::string& beatsText)
{
    const auto bars = parse(barsText);
    const auto beats = parse(beatsText);
    if (!bars || !beats)
        return std::nullopt;
    // Clamps in 64 bits before narrowing, so 5000000000 becomes 32767 instead of wrapping, and -3
    // becomes 0.
    const auto clamp = [](std::int64_t v) {
        return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, 0, kMaxPosition));
    };
    return Values { clamp(*bars), clamp(*beats) };
}

std::optional<std::string> BarsBeatsInput::accept(
    SampleDocument& doc, const std::string& barsText, const std::string& beatsText)
{
    const auto v = values(barsText, beatsText);
    if (!v)
        return std::nullopt;
    doc.bars = v->bars;
    doc.beats = v->beats;
    // Runs after both fields are stored, since the tempo is updated from the document.
    return UpdateTempo(doc);
}

} // namespace sw
