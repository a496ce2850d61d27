#pragma once

#include "support/ScratchDir.h"

#include <string>

namespace sw::test {

// A folder on a file system of its own that holds only a few kilobytes: a tmpfs mounted for
// the test, which needs the right to mount. Without it mounted() is false and the test
// skips what needs a full disk.
class SmallDisk {
public:
    explicit SmallDisk(int kilobytes);
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return m_mounted; }
    const std::string& path() const { return m_dir.path(); }
    std::string file(const std::string& name) const { return m_dir.file(name); }

private:
    ScratchDir m_dir;
    bool m_mounted = false;
};

} // namespace sw::test
