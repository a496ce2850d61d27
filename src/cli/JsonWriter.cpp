/*
 * Appends JSON text to one string as the calls arrive, with no tree in between. Every value and
 * opening bracket goes through separate(), which decides on the comma from a stack with one flag
 * per open container and from whether a key was just written. Each begin call needs its matching
 * end call.
 */
#include "cli/JsonWriter.h"

#include "util/Utf8Text.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace sw::cli {

// For {"a":1,"b":2} the key a sets the container's flag, the value 1 follows a key and gets no
// comma, and the key b finds the flag set and gets one.
void JsonWriter::separate()
{
    if (m_afterKey) {
        m_afterKey = false;
        return;
    }
    if (!m_hasItems.empty()) {
        if (m_hasItems.back())
            m_out += ',';
        m_hasItems.back() = true;
    }
}

JsonWriter& JsonWriter::beginObject()
{
    separate();
    m_out += '{';
    // Pushed after separate(), so the comma was decided by the enclosing container.
    m_hasItems.push_back(false);
    return *this;
}

JsonWriter& JsonWriter::endObject()
{
    // No separate() here: the parent counted this container when it began.
    m_out += '}';
    m_hasItems.pop_back();
    return *this;
}

JsonWriter& JsonWriter::beginArray()
{
    separate();
    m_out += '[';
    m_hasItems.push_back(false);
    return *this;
}

JsonWriter& JsonWriter::endArray()
{
    m_out += ']';
    m_hasItems.pop_back();
    return *this;
}

JsonWriter& JsonWriter::key(const std::string& name)
{
    value(name);
    m_out += ':';
    // Set after value(), which would otherwise use the flag up on the name itself.
    m_afterKey = true;
    return *this;
}

JsonWriter& JsonWriter::value(const std::string& s)
{
    separate();
    m_out += '"';
    for (std::size_t at = 0; at < s.size(); ++at) {
        const auto c = static_cast<unsigned char>(s[at]);
        if (c >= 0x80) {
            const std::size_t n = utf8CharacterLength(s, at);
            if (n == 0) {
                m_out += "\xEF\xBF\xBD"; // U+FFFD
            } else {
                m_out.append(s, at, n);
                // The loop adds the last step: a three-byte character at 5 moves at to 7, then 8.
                at += n - 1;
            }
            continue;
        }
        switch (c) {
        case '"':
            m_out += "\\\"";
            break;
        case '\\':
            m_out += "\\\\";
            break;
        case '\n':
            m_out += "\\n";
            break;
        case '\r':
            m_out += "\\r";
            break;
        case '\t':
            m_out += "\\t";
            break;
        default:
            if (c < 0x20) {
                char esc[8];
                std::snprintf(esc, sizeof esc, "\\u%04x", c);
                m_out += esc;
            } else {
                m_out += static_cast<char>(c);
            }
        }
    }
    m_out += '"';
    return *this;
}

JsonWriter& JsonWriter::fileName(const std::string& name, const std::string& path)
{
    key(name).value(path);
    if (!isValidUtf8(path)) {
        static constexpr char kDigits[] = "0123456789abcdef";
        std::string hex;
        for (const unsigned char c : path) {
            hex += kDigits[c >> 4];
            hex += kDigits[c & 15];
        }
        key(name + "Bytes").value(hex);
    }
    return *this;
}

JsonWriter& JsonWriter::value(std::int64_t n)
{
    separate();
    m_out += std::to_string(n);
    return *this;
}

JsonWriter& JsonWriter::value(double d)
{
    separate();
    // JSON has no infinity or NaN.
    if (!std::isfinite(d)) {
        m_out += "null";
        return *this;
    }
    char buf[32];
    const auto end = std::to_chars(buf, buf + sizeof buf, d).ptr; // shortest exact form
    m_out.append(buf, end);
    return *this;
}

JsonWriter& JsonWriter::value(bool b)
{
    separate();
    m_out += b ? "true" : "false";
    return *this;
}

} // namespace sw::cli
