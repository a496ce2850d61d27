/*
 * Gives tests a private folder that is removed on destruction, and runs shell commands while
 * collecting their output.
 */
#include "support/ScratchDir.h"

#include "util/TempFile.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <sys/wait.h>
#include <vector>

namespace sw::test {

ScratchDir::ScratchDir()
{
    std::string pattern = TempFile::tempFolder() + "/sw-test-XXXXXX";
    // mkdtemp writes the final name over the X characters, so it needs a writable, null-terminated
    // copy.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (!::mkdtemp(name.data()))
        throw std::runtime_error("cannot create a scratch folder");
    m_path = name.data();
}

ScratchDir::~ScratchDir()
{
    // Owner rights come back first, as a folder made read-only by a test could not be emptied.
    // Errors land in ec, because a destructor must not throw.
    std::error_code ec;
    std::filesystem::permissions(
        m_path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(m_path, ec);
}

std::string runCommand(const std::string& commandLine, int* status)
{
    std::string out;
    FILE* pipe = ::popen(commandLine.c_str(), "r");
    if (!pipe)
        throw std::runtime_error("cannot run " + commandLine);
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0)
        out.append(buf, n);
    const int rc = ::pclose(pipe);
    // A command ended by a signal has no exit status and is reported as -1.
    if (status)
        *status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    return out;
}

bool haveTool(const std::string& name)
{
    int status = 0;
    runCommand("command -v " + name + " >/dev/null 2>&1", &status);
    return status == 0;
}

} // namespace sw::test
