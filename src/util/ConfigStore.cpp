/*
 * Keeps settings in a map of groups, each a map of names to values that hold either text or bytes.
 * Every operation first passes through the failure check, so a store set to fail throws before it
 * reads or changes anything. Reads share one lookup that does not create missing groups.
 */
#include "util/ConfigStore.h"

namespace sw {

void MemoryConfigStore::check() const
{
    if (m_failing)
        throw ConfigError("configuration store unavailable");
}

void MemoryConfigStore::open(const std::string&)
{
    check();
}

// The pointer refers into the map itself, so it is good only until that entry is removed; the
// readers copy from it at once.
const MemoryConfigStore::Value* MemoryConfigStore::find(
    const std::string& group, const std::string& name) const
{
    check();
    const auto g = m_groups.find(group);
    if (g == m_groups.end())
        return nullptr;
    const auto v = g->second.find(name);
    return v == g->second.end() ? nullptr : &v->second;
}

std::optional<std::string> MemoryConfigStore::readString(
    const std::string& group, const std::string& name)
{
    const Value* v = find(group, name);
    // An entry written as bytes has no text, so it reads as absent here, just like a missing name.
    return v ? v->text : std::nullopt;
}

void MemoryConfigStore::writeString(
    const std::string& group, const std::string& name, const std::string& value)
{
    check();
    // Replaces the whole value, so bytes stored earlier under this name are gone.
    m_groups[group][name] = Value { value, {} };
}

std::optional<ConfigStore::Bytes> MemoryConfigStore::readBytes(
    const std::string& group, const std::string& name)
{
    const Value* v = find(group, name);
    // Text being present marks a string entry, even an empty one; empty bytes still come back as a
    // value.
    if (!v || v->text)
        return std::nullopt;
    return v->bytes;
}

void MemoryConfigStore::writeBytes(
    const std::string& group, const std::string& name, const Bytes& value)
{
    check();
    m_groups[group][name] = Value { std::nullopt, value };
}

std::vector<std::string> MemoryConfigStore::names(const std::string& group)
{
    check();
    std::vector<std::string> result;
    auto g = m_groups.find(group);
    if (g != m_groups.end()) {
        for (const auto& [name, value] : g->second)
            result.push_back(name);
    }
    return result;
}

void MemoryConfigStore::remove(const std::string& group, const std::string& name)
{
    check();
    auto g = m_groups.find(group);
    if (g != m_groups.end())
        g->second.erase(name);
}

} // namespace sw
