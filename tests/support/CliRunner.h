#pragma once

#include "support/ScratchDir.h"

#include <string>

namespace sw::test {

struct CliResult {
    int status = -1;
    std::string out;
    std::string err;
};

// Status of a run that the guard of runSlicewright had to end.
inline constexpr int kHungStatus = 124;

// Runs the real executable with the given argument string (already quoted for the shell).
// With a guard, a run that has not ended after that many seconds is killed (kHungStatus):
// a hang fails the test instead of stopping the suite.
inline CliResult runSlicewright(const std::string& arguments, int guardSeconds = 0)
{
    ScratchDir dir;
    const std::string errFile = dir.file("stderr");
    const std::string guard
        = guardSeconds > 0 ? "timeout -k 5 " + std::to_string(guardSeconds) + " " : "";
    CliResult r;
    r.out = runCommand(
        guard + "'" + SLICEWRIGHT_EXE + "' " + arguments + " 2>'" + errFile + "'", &r.status);
    if (guardSeconds > 0 && r.status == 128 + 9)
        r.status = kHungStatus; // it ignored the polite end as well
    r.err = runCommand("cat '" + errFile + "'");
    return r;
}

inline std::string quote(const std::string& s)
{
    return "'" + s + "'";
}

} // namespace sw::test
