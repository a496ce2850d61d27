#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <sys/types.h>

namespace sw {

// The files a command is about to write, checked before the first byte of any of them: each
// can be created where it is named (the refusals a SafeFileWriter would give), and the files
// that share a file system fit into its free space together. A command checks all its
// outputs through one plan, so that a failure of the last one writes none of the others.
class OutputPlan {
public:
    // Throws FileError, naming the file, when it cannot be created or does not fit.
    void addFile(const std::string& path, std::uint64_t bytes);

    std::uint64_t bytesPlanned() const { return m_total; }

private:
    std::map<dev_t, std::uint64_t> m_needed; // per file system
    std::uint64_t m_total = 0;
};

} // namespace sw
