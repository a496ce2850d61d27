#include "util/TargetLock.h"

#include "util/SafeFileWriter.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sw {

namespace {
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
        return (
            absolute.parent_path() / (std::string(SafeFileWriter::kTempPrefix) + "lock-" + name))
            .string();
    }
} // namespace

TargetLock::TargetLock(const std::string& target)
    : m_path(lockPath(target))
{
    // The file may be removed by its holder between our open and our lock: then the lock is
    // on a file nobody else will see, and the open is tried again.
    for (;;) {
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
            && held.st_ino == named.st_ino && held.st_dev == named.st_dev)
            return;
        ::close(m_fd);
    }
}

TargetLock::~TargetLock()
{
    ::unlink(m_path.c_str());
    ::close(m_fd);
}

} // namespace sw
