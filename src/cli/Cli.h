#pragma once

#include <string>
#include <vector>

namespace sw::cli {

// True when the word names a subcommand (or is --help / --version), so that the executable
// runs headless instead of opening the window.
bool isHeadlessInvocation(const std::string& firstArgument);

// Runs a subcommand; returns the exit status. Failures print one line to standard error.
int runCli(const std::vector<std::string>& args);

} // namespace sw::cli
