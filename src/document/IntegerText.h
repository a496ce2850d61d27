#pragma once

#include <charconv>
#include <optional>
#include <string>

namespace sw {

// A whole decimal number typed into a field or shown by a label, optionally signed; nothing
// when the text holds anything else or the value does not fit the type.
template <typename Int> std::optional<Int> parseIntegerText(const std::string& text)
{
    const char* first = text.data();
    const char* last = first + text.size();
    if (first != last && *first == '+')
        ++first;
    Int value {};
    const auto [end, error] = std::from_chars(first, last, value);
    if (first == last || error != std::errc() || end != last)
        return std::nullopt;
    return value;
}

} // namespace sw
