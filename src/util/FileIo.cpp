#include "util/FileIo.h"

#include <cerrno>
#include <unistd.h>

namespace sw {

bool readFullyAt(int fd, std::uint64_t offset, void* data, std::size_t bytes, std::size_t& got)
{
    auto* p = static_cast<char*>(data);
    got = 0;
    while (got < bytes) {
        const ssize_t n = ::pread(fd, p + got, bytes - got, static_cast<off_t>(offset + got));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    return true;
}

bool writeFullyAt(int fd, std::uint64_t offset, const void* data, std::size_t bytes)
{
    const auto* p = static_cast<const char*>(data);
    while (bytes > 0) {
        const ssize_t n = ::pwrite(fd, p, bytes, static_cast<off_t>(offset));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += n;
        offset += static_cast<std::uint64_t>(n);
        bytes -= static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace sw
