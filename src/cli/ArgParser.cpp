/*
 * Sorts a command's words into options, switches and positional words, and hands the values back
 * as text or as range-checked numbers. Names and aliases must be declared before parse, which
 * refuses words starting with two dashes that it does not know. Each value is stored twice, by
 * name for lookup and in the order given for commands that run their operations in sequence.
 */
#include "cli/ArgParser.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace sw::cli {

namespace {
    // A bound as the user would type it: "0.5", "100", not "100.000000".
    std::string shortest(double value)
    {
        // The shortest exact form of a double takes at most 24 characters, so the conversion
        // cannot run out of room. to_chars writes no terminator, hence the string is made from the
        // two ends.
        char text[32];
        const auto end = std::to_chars(text, text + sizeof text, value).ptr;
        return std::string(text, end);
    }
} // namespace

std::string withoutQuestion(const std::string& message, const std::string& instead)
{
    // Only a last line that ends in a question mark is replaced; its preceding line break stays.
    // "Read-only.\r\nSave elsewhere?" becomes "Read-only.\r\n" and the new text, while a one-line
    // message comes back unchanged.
    const std::size_t lastLine = message.rfind("\r\n");
    if (message.empty() || message.back() != '?' || lastLine == std::string::npos)
        return message;
    return message.substr(0, lastLine + 2) + instead;
}

ArgParser& ArgParser::option(const std::string& name)
{
    m_options.insert(name);
    return *this;
}

ArgParser& ArgParser::flag(const std::string& name)
{
    m_flags.insert(name);
    return *this;
}

ArgParser& ArgParser::alias(const std::string& shortForm, const std::string& name)
{
    m_aliases[shortForm] = name;
    return *this;
}

void ArgParser::parse(const std::vector<std::string>& args)
{
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--") {
            // The words after it are names, even those that start with a dash.
            m_positional.insert(
                m_positional.end(), args.begin() + std::ptrdiff_t(i) + 1, args.end());
            return;
        }
        const auto shortForm = m_aliases.find(args[i]);
        const std::string a = shortForm == m_aliases.end() ? args[i] : "--" + shortForm->second;
        if (a.size() > 2 && a.compare(0, 2, "--") == 0) {
            std::string name = a.substr(2);
            std::optional<std::string> inlineValue;
            // Only the first equals sign separates, so "--name=a=b" has the value "a=b".
            if (const auto eq = name.find('='); eq != std::string::npos) {
                inlineValue = name.substr(eq + 1);
                name.resize(eq);
            }
            // A switch written with a value, such as "--mono=1", does not match here and ends as
            // an unknown option.
            if (m_flags.count(name) && !inlineValue) {
                m_values.emplace(name, "");
                m_ordered.emplace_back(name, "");
            } else if (m_options.count(name)) {
                if (!inlineValue && i + 1 >= args.size())
                    throw UsageError("Option --" + name + " needs a value");
                // The following word is taken whatever it looks like, even with a leading dash,
                // and the increment keeps it from being parsed again.
                std::string v = inlineValue ? *inlineValue : args[++i];
                m_values.emplace(name, v);
                m_ordered.emplace_back(name, std::move(v));
            } else {
                throw UsageError("Unknown option " + a);
            }
        } else {
            m_positional.push_back(a);
        }
    }
}

bool ArgParser::has(const std::string& name) const
{
    return m_values.count(name) != 0;
}

std::optional<std::string> ArgParser::value(const std::string& name) const
{
    // The last occurrence wins.
    const auto range = m_values.equal_range(name);
    if (range.first == range.second)
        return std::nullopt;
    // A multimap keeps equal keys in the order they were inserted, so the entry just before the
    // end of the range is the latest.
    auto last = range.second;
    return (--last)->second;
}

std::string ArgParser::valueOr(const std::string& name, const std::string& fallback) const
{
    return value(name).value_or(fallback);
}

long long ArgParser::integer(
    const std::string& name, long long fallback, long long lo, long long hi) const
{
    const auto v = value(name);
    if (!v)
        return fallback;
    // strtoll reports overflow only through errno and does not clear it, so an old error would
    // otherwise refuse a good number.
    errno = 0;
    char* end = nullptr;
    const long long n = std::strtoll(v->c_str(), &end, 10);
    if (v->empty() || *end != '\0' || errno != 0 || n < lo || n > hi)
        throw UsageError("--" + name + " must be a whole number from " + std::to_string(lo) + " to "
            + std::to_string(hi));
    return n;
}

double ArgParser::number(const std::string& name, double fallback, double lo, double hi) const
{
    const auto v = value(name);
    if (!v)
        return fallback;
    char* end = nullptr;
    const double n = std::strtod(v->c_str(), &end);
    // An overflow comes back as infinity and "nan" parses as a number; isfinite refuses both, and
    // the range comparisons alone would let "nan" through.
    if (v->empty() || *end != '\0' || !std::isfinite(n) || n < lo || n > hi)
        throw UsageError(
            "--" + name + " must be a number from " + shortest(lo) + " to " + shortest(hi));
    return n;
}

} // namespace sw::cli
