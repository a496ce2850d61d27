/*
 * Checks and rewrites byte strings by walking them one UTF-8 character at a time. The other
 * functions all step by utf8CharacterLength(): a positive length moves them past a whole
 * character, and 0 marks a single bad byte that they reject, replace or escape before going on
 * with the next byte.
 */
#include "util/Utf8Text.h"

namespace sw {

std::size_t utf8CharacterLength(const std::string& text, std::size_t at)
{
    // Past the end this yields 0, so the lead byte can be read before the range check.
    const auto byte = [&](std::size_t i) -> unsigned {
        return at + i < text.size() ? static_cast<unsigned char>(text[at + i]) : 0u;
    };
    const auto follows = [&](std::size_t i, unsigned lo, unsigned hi) {
        return at + i < text.size() && byte(i) >= lo && byte(i) <= hi;
    };
    const unsigned lead = byte(0);
    if (at >= text.size())
        return 0;
    if (lead < 0x80)
        return 1;
    // C0 and C1 are left out because they could only begin overlong forms of ASCII characters.
    if (lead >= 0xC2 && lead <= 0xDF)
        return follows(1, 0x80, 0xBF) ? 2 : 0;
    if (lead >= 0xE0 && lead <= 0xEF) {
        // E0 needs A0 and up (no overlong forms), ED at most 9F (no surrogates).
        const unsigned lo = lead == 0xE0 ? 0xA0 : 0x80;
        const unsigned hi = lead == 0xED ? 0x9F : 0xBF;
        return follows(1, lo, hi) && follows(2, 0x80, 0xBF) ? 3 : 0;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        // F0 needs 90 and up, F4 at most 8F (nothing past U+10FFFF).
        const unsigned lo = lead == 0xF0 ? 0x90 : 0x80;
        const unsigned hi = lead == 0xF4 ? 0x8F : 0xBF;
        return follows(1, lo, hi) && follows(2, 0x80, 0xBF) && follows(3, 0x80, 0xBF) ? 4 : 0;
    }
    return 0;
}

bool isValidUtf8(const std::string& text)
{
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t n = utf8CharacterLength(text, at);
        if (n == 0)
            return false;
        at += n;
    }
    return true;
}

std::string toValidUtf8(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t n = utf8CharacterLength(text, at);
        if (n == 0) {
            // These are the bytes of U+FFFD. Only one input byte is skipped, so a cut-off E2 82 at
            // the end becomes two replacement characters.
            out += "\xEF\xBF\xBD";
            ++at;
        } else {
            out.append(text, at, n);
            at += n;
        }
    }
    return out;
}

std::string printableName(const std::string& name)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(name.size());
    for (std::size_t at = 0; at < name.size();) {
        const auto c = static_cast<unsigned char>(name[at]);
        const std::size_t n = utf8CharacterLength(name, at);
        // Lengths 0 and 1 both go on below, where each consumes exactly one byte.
        if (n > 1) {
            out.append(name, at, n);
            at += n;
            continue;
        }
        ++at;
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (c == '\t')
            out += "\\t";
        else if (c < 0x20 || c == 0x7F || n == 0)
            out += std::string("\\x") + kDigits[c >> 4] + kDigits[c & 15];
        else
            out += static_cast<char>(c);
    }
    return out;
}

} // namespace sw
