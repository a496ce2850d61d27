#include "cli/CompanionProgram.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace sw::cli {

namespace {
    // The folder of the running executable with links resolved, so that a link to it in
    // another folder (as /usr/local/bin often holds) still finds the companions.
    std::string executableFolder()
    {
        char path[PATH_MAX];
        if (!::realpath("/proc/self/exe", path))
            return {};
        std::string folder(path);
        return folder.substr(0, folder.rfind('/'));
    }
} // namespace

int execCompanion(const char* program, char** argv)
{
    const std::string folder = executableFolder();
    if (folder.empty()) {
        std::fprintf(
            stderr, "slicewright: cannot find its own executable: %s\n", std::strerror(errno));
        return 127;
    }
    const std::string path = folder + "/" SLICEWRIGHT_COMPANION_FOLDER "/" + program;
    ::execv(path.c_str(), argv);
    std::fprintf(stderr, "slicewright: cannot start %s: %s\n", path.c_str(), std::strerror(errno));
    return 127;
}

} // namespace sw::cli
