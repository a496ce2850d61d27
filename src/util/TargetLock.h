#pragma once

#include "util/InterruptCleanup.h"

#include <string>

namespace sw {

// Keeps two saves from writing a set under the same name at once (a set of segment files,
// an instrument and its folder, a kit and its song): the second one fails at once with a
// clear message instead of mixing its files with the first one's. The lock is a hidden file
// beside the target, locked with flock(), so it ends with the process however that ends; a
// lock file a killed run left is taken over and removed by the next save.
class TargetLock {
public:
    // Throws FileError naming the target when another save holds it.
    explicit TargetLock(const std::string& target);
    ~TargetLock();
    TargetLock(const TargetLock&) = delete;
    TargetLock& operator=(const TargetLock&) = delete;

    // Removes the lock files in the folder that no save holds. Returns how many.
    static int removeStale(const std::string& folder);

private:
    std::string m_path;
    int m_fd = -1;
    InterruptCleanup::Entry* m_cleanup = nullptr;
};

} // namespace sw
