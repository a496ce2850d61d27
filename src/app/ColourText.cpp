/*
 * Turns colour numbers into text and back. Both directions share one table of names, so a name
 * written by colourToText reads back as the same number. Numbers without a name are written in hex
 * and read again by parseNumber; text that fits no form gives nullopt.
 */
#include "app/ColourText.h"

#include <array>
#include <charconv>
#include <cstdio>
#include <utility>

namespace sw {

namespace {
    // Red sits in the lowest byte and blue in the third, so clRed is 0x0000FF. If two names shared
    // a value, colourToText would write the first.
    constexpr std::array<std::pair<const char*, std::uint32_t>, 20> kNamedColours { {
        { "clBlack", 0x000000 },
        { "clMaroon", 0x000080 },
        { "clGreen", 0x008000 },
        { "clOlive", 0x008080 },
        { "clNavy", 0x800000 },
        { "clPurple", 0x800080 },
        { "clTeal", 0x808000 },
        { "clGray", 0x808080 },
        { "clSilver", 0xC0C0C0 },
        { "clRed", 0x0000FF },
        { "clLime", 0x00FF00 },
        { "clYellow", 0x00FFFF },
        { "clBlue", 0xFF0000 },
        { "clFuchsia", 0xFF00FF },
        { "clAqua", 0xFFFF00 },
        { "clWhite", 0xFFFFFF },
        { "clMoneyGreen", 0xC0DCC0 },
        { "clSkyBlue", 0xF0CAA6 },
        { "clCream", 0xF0FBFF },
        { "clMedGray", 0xA4A0A0 },
    } };

    bool equalsIgnoringCase(const std::string& a, const char* b)
    {
        std::size_t i = 0;
        for (; i < a.size() && b[i]; ++i) {
            const auto lower
                = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
            if (lower(a[i]) != lower(b[i]))
                return false;
        }
        // Both texts must end together: "clred" matches "clRed", but "clRe" does not, since a 'd'
        // is left over.
        return i == a.size() && !b[i];
    }

    std::optional<std::uint32_t> parseNumber(const std::string& text, std::size_t skip, int base)
    {
        const char* first = text.data() + skip;
        const char* last = text.data() + text.size();
        bool negative = false;
        // Only decimal text may carry a sign. from_chars takes none for an unsigned value, so
        // "$-1" is refused.
        if (base == 10 && first < last && (*first == '-' || *first == '+')) {
            negative = *first == '-';
            ++first;
        }
        if (first == last)
            return std::nullopt;
        std::uint64_t value = 0;
        auto [end, ec] = std::from_chars(first, last, value, base);
        if (ec != std::errc() || end != last || value > 0xFFFFFFFFull)
            return std::nullopt;
        // A negative number becomes its 32-bit two's complement: -1 gives 0xFFFFFFFF, and
        // -2147483648, the lowest accepted, gives 0x80000000.
        if (negative) {
            if (value > 0x80000000ull)
                return std::nullopt;
            value = (0x100000000ull - value) & 0xFFFFFFFFull;
        }
        return static_cast<std::uint32_t>(value);
    }
} // namespace

std::string colourToText(std::uint32_t colour)
{
    for (const auto& [name, value] : kNamedColours) {
        if (value == colour)
            return name;
    }
    char text[12];
    std::snprintf(text, sizeof text, "$%08X", colour);
    return text;
}

std::optional<std::uint32_t> colourFromText(const std::string& text)
{
    for (const auto& [name, value] : kNamedColours) {
        if (equalsIgnoringCase(text, name))
            return value;
    }
    if (!text.empty() && text[0] == '$')
        return parseNumber(text, 1, 16);
    // A bare "0x" is too short for this branch and fails in the decimal parser, which stops at the
    // 'x'.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        return parseNumber(text, 2, 16);
    return parseNumber(text, 0, 10);
}

} // namespace sw
