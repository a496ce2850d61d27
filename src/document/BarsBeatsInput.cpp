#include "document/BarsBeatsInput.h"

#include "document/SampleDocument.h"
#include "document/Tempo.h"

#include <algorithm>
#include <charconv>

namespace sw {

std::optional<std::int64_t> BarsBeatsInput::parse(const std::string& text)
{
    const char* first = text.data();
    const char* last = first + text.size();
    if (first != last && *first == '+')
        ++first;
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(first, last, value);
    if (error != std::errc() || end != last || first == last)
        return std::nullopt;
    return value;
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
    return UpdateTempo(doc);
}

} // namespace sw
