#include "cli/Cli.h"
#include "cli/CompanionProgram.h"

#include <string>
#include <vector>

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    // "--" ends the options: what follows it is the window's file, whatever it starts with.
    if (args.empty() || args[0] == "--demo" || args[0] == "--")
        return sw::cli::execCompanion(sw::cli::kWindowProgram, argv);
    if (sw::cli::isSoundCommand(args[0]))
        return sw::cli::execCompanion(sw::cli::kSoundProgram, argv);
    if (sw::cli::isHeadlessInvocation(args[0]) || sw::cli::isMistypedCommand(args[0]))
        return sw::cli::runCli(args);
    return sw::cli::execCompanion(sw::cli::kWindowProgram, argv);
}
