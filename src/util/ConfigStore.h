#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace sw {

// Raised when the configuration cannot be opened, read or written.
class ConfigError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The program's persistent settings: flat named values in groups ("Config" for the
// configuration, "Samplers" for the sampler profiles). The application keeps them with
// QSettings; the command line and the tests keep them in memory.
class ConfigStore {
public:
    using Bytes = std::vector<std::uint8_t>;

    virtual ~ConfigStore() = default;

    // Checks that the group can be used; throws ConfigError when it cannot.
    virtual void open(const std::string& group) = 0;

    virtual std::optional<std::string> readString(const std::string& group, const std::string& name)
        = 0;
    virtual void writeString(
        const std::string& group, const std::string& name, const std::string& value)
        = 0;
    virtual std::optional<Bytes> readBytes(const std::string& group, const std::string& name) = 0;
    virtual void writeBytes(const std::string& group, const std::string& name, const Bytes& value)
        = 0;

    // The value names of a group, in the store's order.
    virtual std::vector<std::string> names(const std::string& group) = 0;
    virtual void remove(const std::string& group, const std::string& name) = 0;

    // Writes the values changed so far to where the store keeps them, all at once (a store
    // may rewrite all it holds for each write); throws ConfigError when it cannot. A store
    // also writes them by itself when it ends.
    virtual void flush() { }
};

// A store held in memory. Tests make it fail to reach the error paths.
class MemoryConfigStore : public ConfigStore {
public:
    void open(const std::string& group) override;
    std::optional<std::string> readString(
        const std::string& group, const std::string& name) override;
    void writeString(
        const std::string& group, const std::string& name, const std::string& value) override;
    std::optional<Bytes> readBytes(const std::string& group, const std::string& name) override;
    void writeBytes(const std::string& group, const std::string& name, const Bytes& value) override;
    std::vector<std::string> names(const std::string& group) override;
    void remove(const std::string& group, const std::string& name) override;

    // Every later access throws ConfigError while set.
    void setFailing(bool failing) { m_failing = failing; }

private:
    struct Value {
        std::optional<std::string> text;
        Bytes bytes;
    };
    void check() const;
    // The stored value, or null.
    const Value* find(const std::string& group, const std::string& name) const;

    std::map<std::string, std::map<std::string, Value>> m_groups;
    bool m_failing = false;
};

} // namespace sw
