#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sw::cli {

// A small writer for the commands' JSON output: objects and arrays with proper commas and
// string escaping, one value after another. Strings come out as valid UTF-8: a byte that
// is not part of a UTF-8 character becomes U+FFFD.
class JsonWriter {
public:
    JsonWriter& beginObject();
    JsonWriter& endObject();
    JsonWriter& beginArray();
    JsonWriter& endArray();
    JsonWriter& key(const std::string& name);
    JsonWriter& value(const std::string& s);
    JsonWriter& value(const char* s) { return value(std::string(s)); }
    JsonWriter& value(std::int64_t n);
    JsonWriter& value(int n) { return value(static_cast<std::int64_t>(n)); }
    JsonWriter& value(std::uint32_t n) { return value(static_cast<std::int64_t>(n)); }
    JsonWriter& value(double d);
    JsonWriter& value(bool b);
    // A file name under the key; a name that is not valid UTF-8 (file names are bytes) is
    // also given exactly, as hexadecimal bytes under the key followed by "Bytes".
    JsonWriter& fileName(const std::string& name, const std::string& path);

    const std::string& str() const { return m_out; }

private:
    void separate();

    std::string m_out;
    std::vector<bool> m_hasItems; // one entry per open container
    bool m_afterKey = false;
};

} // namespace sw::cli
