#include "util/TargetLock.h"

#include "util/InterruptCleanup.h"
#include "util/TempFile.h"
#include "util/TempNames.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sw {

namespace {
    constexpr const char* kLockTag = "lock-";

    // A name of fixed length for any target name: the folder may allow no longer one.
    std::string lockPath(const std::string& target)
    {
        const std::filesystem::path absolute = std::filesystem::absolute(target);
        std::uint64_t hash = 14695981039346656037ull; // FNV-1a
        for (const unsigned char c : absolute.filename().string()) {
            hash ^= c;
            hash *= 1099511628211ull;
        }
        char name[32];
        std::snprintf(name, sizeof name, "%016llx", static_cast<unsigned long long>(hash));
        return (absolute.parent_path() / (std::string(kTempPrefix) + kLockTag + name)).string();
    }
} // namespace

TargetLock::TargetLock(const std::string& target)
    : m_path(lockPath(target))
{
    // The file may be removed by its holder between our open and our lock: then the lock is
    // on a file nobody else will see, and the open is tried again.
    for (;;) {
        const InterruptCleanup::Creation creation;
        m_fd = ::open(m_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (m_fd < 0)
            throw FileError("Cannot create " + target + ": " + std::strerror(errno));
        if (::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            ::close(m_fd);
            m_fd = -1;
            if (error == EWOULDBLOCK)
                throw FileError(
                    "Cannot write " + target + ": another save to the same name is under way");
            throw FileError("Cannot lock " + target + ": " + std::strerror(error));
        }
        struct stat held { };
        struct stat named { };
        if (::fstat(m_fd, &held) == 0 && ::stat(m_path.c_str(), &named) == 0
            && held.st_ino == named.st_ino && held.st_dev == named.st_dev) {
            m_cleanup = InterruptCleanup::add(m_path);
            return;
        }
        ::close(m_fd);
    }
}

int TargetLock::removeStale(const std::string& folder)
{
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return 0;
    const std::string prefix = std::string(kTempPrefix) + kLockTag;
    int removed = 0;
    while (const dirent* entry = ::readdir(dir)) {
        if (std::strncmp(entry->d_name, prefix.c_str(), prefix.size()) != 0)
            continue;
        const int fd = ::openat(::dirfd(dir), entry->d_name, O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0)
            continue;
        // A save that opens it meanwhile sees it gone once it holds it, and makes a new one.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::unlinkat(::dirfd(dir), entry->d_name, 0) == 0)
            ++removed;
        ::close(fd);
    }
    ::closedir(dir);
    return removed;
}

TargetLock::~TargetLock()
{
    InterruptCleanup::release(m_cleanup);
    ::unlink(m_path.c_str());
    ::close(m_fd);
}

} // namespace sw
