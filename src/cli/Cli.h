#pragma once

#include "cli/Commands.h"

#include <span>
#include <string>
#include <vector>

namespace sw::cli {

// True when the word names a subcommand (or is --help / --version), so that the executable
// runs headless instead of opening the window.
bool isHeadlessInvocation(const std::string& firstArgument);

// True for the commands that play or talk MIDI (play, sds): the sound program runs them, so
// that the other commands start without the sound and MIDI libraries.
bool isSoundCommand(const std::string& firstArgument);

// True when the first argument can be neither a subcommand nor a file to open: an option
// nobody knows, or a bare word (no "." or "/") that names no file. runCli answers it with
// "Unknown command" and the list of commands.
bool isMistypedCommand(const std::string& firstArgument);

// Headless runs take --force anywhere: saves may then replace read-only files.
inline constexpr const char* kForceOption = "--force";

// Runs a subcommand; returns the exit status. Failures print one line to standard error.
// The sound program binds the functions of the commands the table leaves to it.
int runCli(const std::vector<std::string>& args, std::span<const CommandBinding> bindings = {});

} // namespace sw::cli
