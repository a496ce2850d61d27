/*
 * Judges whether a temporary name is stale by parsing the process id in it and probing that
 * process.
 */
#include "util/TempNames.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <signal.h>

namespace sw {

bool leftByEndedProgram(const char* name, const char* prefix)
{
    const std::size_t length = std::strlen(prefix);
    if (std::strncmp(name, prefix, length) != 0)
        return false;
    char* end = nullptr;
    const long pid = std::strtol(name + length, &end, 10);
    if (pid <= 0 || *end != '-')
        return false;
    // Signal 0 delivers nothing; a failure other than ESRCH, such as EPERM, still means the
    // process exists.
    return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

} // namespace sw
