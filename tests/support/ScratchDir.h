#pragma once

#include <string>

namespace sw::test {

// A fresh folder under the temporary folder, removed with everything in it at the end.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::string& path() const { return m_path; }
    std::string file(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

// Runs a shell command line of the test (tool invocations with fixture paths); returns its
// standard output and sets status to the exit status.
std::string runCommand(const std::string& commandLine, int* status = nullptr);

// True when the tool is on PATH.
bool haveTool(const std::string& name);

} // namespace sw::test
