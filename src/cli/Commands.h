#pragma once

#include <string>
#include <vector>

namespace sw::cli {

// One subcommand: its words after the subcommand name; returns the exit status and throws
// UsageError or CommandError for failures.
using CommandFunction = int (*)(const std::vector<std::string>& args);

struct Command {
    const char* name;
    std::string usage;
    const char* summary;
    // Null for the commands that play or talk MIDI: those run in the sound program, which
    // links the sound and MIDI libraries and binds them (see CommandBinding).
    CommandFunction run;
};

// A command's function supplied by the program that runs it.
struct CommandBinding {
    const char* name;
    CommandFunction run;
};

int runInfo(const std::vector<std::string>& args);
int runDemo(const std::vector<std::string>& args);
int runSlice(const std::vector<std::string>& args);
int runExport(const std::vector<std::string>& args);
int runProcess(const std::vector<std::string>& args);
// Linked into the sound program only.
int runSds(const std::vector<std::string>& args);
int runPlay(const std::vector<std::string>& args);
int runRender(const std::vector<std::string>& args);

// A note about the results (the point limit was reached), printed to standard error once the
// command has succeeded; a command that fails writes nothing and prints only its failure.
void noteForResults(const std::string& note);

// Prints the command's usage when "--help" is among the arguments; returns true then.
bool printHelpIfAsked(const Command& command, const std::vector<std::string>& args);

const std::vector<Command>& commands();
const Command& command(const std::string& name);

} // namespace sw::cli
