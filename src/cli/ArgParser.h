#pragma once

#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace sw::cli {

// Bad arguments: reported as one line, exit status 2.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Any other failure of a command: one line, exit status 1.
class CommandError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The window's message with its closing question ("...\r\nSave under a different name?")
// replaced by what a user of the command line does instead.
std::string withoutQuestion(const std::string& message, const std::string& instead);

// What to do after a failed save, and when no tempo is known.
inline constexpr const char* kSaveElsewhereHint
    = "Give another output name, or add --force to replace a read-only file.";
inline constexpr const char* kGiveTempoHint = "Give the loop's length with --bars (and --beats).";

// Options of one subcommand: "--name value" options, "--flag" switches, positional words.
// Options that may repeat keep every value in order; the order of all options is kept too,
// for commands whose operations run in the order given.
class ArgParser {
public:
    ArgParser& option(const std::string& name);
    ArgParser& flag(const std::string& name);
    // A short spelling ("-o") of a declared option or flag.
    ArgParser& alias(const std::string& shortForm, const std::string& name);

    // Throws UsageError for an unknown option or a missing value. A "--" ends the options:
    // every word after it is positional.
    void parse(const std::vector<std::string>& args);

    bool has(const std::string& name) const;
    std::optional<std::string> value(const std::string& name) const;
    std::string valueOr(const std::string& name, const std::string& fallback) const;
    const std::vector<std::string>& positional() const { return m_positional; }

    // The options in the order given, with their values ("" for switches).
    const std::vector<std::pair<std::string, std::string>>& ordered() const { return m_ordered; }

    // Numeric option within [lo, hi]; UsageError otherwise.
    long long integer(
        const std::string& name, long long fallback, long long lo, long long hi) const;
    double number(const std::string& name, double fallback, double lo, double hi) const;

private:
    std::set<std::string> m_options;
    std::set<std::string> m_flags;
    std::map<std::string, std::string> m_aliases;
    std::multimap<std::string, std::string> m_values;
    std::vector<std::pair<std::string, std::string>> m_ordered;
    std::vector<std::string> m_positional;
};

} // namespace sw::cli
