#pragma once

#include "cli/ArgParser.h"

#include <string>
#include <vector>

namespace sw::cli {

// One option shared by several commands, with the words --help shows for it. Declaring the
// options from the same table that prints them keeps the help complete.
struct OptionHelp {
    const char* name; // without the leading "--"
    const char* argument; // empty for a switch
    const char* text;
};

void declareOptions(ArgParser& parser, const std::vector<OptionHelp>& options);

// A heading line, then one indented line per option.
std::string optionHelpText(const std::string& heading, const std::vector<OptionHelp>& options);

} // namespace sw::cli
