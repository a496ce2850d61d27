/*
 * Walks the option table once to declare the options and twice to print them, first measuring the
 * longest spelling and then padding to it.
 */
#include "cli/OptionHelp.h"

#include <algorithm>

namespace sw::cli {

void declareOptions(ArgParser& parser, const std::vector<OptionHelp>& options)
{
    for (const OptionHelp& o : options) {
        if (*o.argument)
            parser.option(o.name);
        else
            parser.flag(o.name);
    }
}

std::string optionHelpText(const std::string& heading, const std::vector<OptionHelp>& options)
{
    const auto spelled = [](const OptionHelp& o) {
        std::string s = std::string("--") + o.name;
        if (*o.argument)
            s += std::string(" ") + o.argument;
        return s;
    };
    std::size_t width = 0;
    for (const OptionHelp& o : options)
        width = std::max(width, spelled(o).size());
    std::string text = heading + ":\n";
    for (const OptionHelp& o : options) {
        const std::string s = spelled(o);
        // Spellings of 6 and 10 characters give a width of 10, so they get 6 and 2 spaces and both
        // texts start in one column.
        text += "  " + s + std::string(width - s.size() + 2, ' ') + o.text + "\n";
    }
    return text;
}

} // namespace sw::cli
