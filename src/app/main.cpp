#include "cli/Cli.h"

#include <string>
#include <vector>

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    if (!args.empty() && !sw::cli::isHeadlessInvocation(args[0]) && args.size() == 1) {
        // Until the window exists, a file on its own is shown as "info" shows it.
        args.insert(args.begin(), "info");
    }
    return sw::cli::runCli(args);
}
