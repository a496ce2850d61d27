/*
 * Writes a demo loop to the one path given, stereo unless --mono is present, and turns a FileError
 * into the CommandError that the command table expects.
 */
#include "cli/ArgParser.h"
#include "cli/Commands.h"
#include "document/DemoLoop.h"
#include "util/TempFile.h"

#include <iostream>

namespace sw::cli {

int runDemo(const std::vector<std::string>& args)
{
    ArgParser p;
    p.flag("mono");
    p.parse(args);
    if (p.positional().size() != 1)
        throw UsageError("Usage: " + std::string(command("demo").usage));
    try {
        writeDemoLoop(p.positional()[0], p.has("mono") ? 1 : 2);
    } catch (const FileError& e) {
        throw CommandError(e.what());
    }
    return 0;
}

} // namespace sw::cli
