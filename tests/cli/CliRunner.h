#pragma once

#include "support/ScratchDir.h"

#include <string>

namespace sw::test {

struct CliResult {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs the real executable with the given argument string (already quoted for the shell).
inline CliResult runSlicewright(const std::string& arguments)
{
    ScratchDir dir;
    const std::string errFile = dir.file("stderr");
    CliResult r;
    r.out = runCommand(
        std::string("'") + SLICEWRIGHT_EXE + "' " + arguments + " 2>'" + errFile + "'", &r.status);
    r.err = runCommand("cat '" + errFile + "'");
    return r;
}

inline std::string quote(const std::string& s)
{
    return "'" + s + "'";
}

} // namespace sw::test
