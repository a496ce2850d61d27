/*
 * Wraps the POSIX calls for positioned transfers and for opening input files. The transfer loops
 * leave the descriptor's own file position alone, as pread and pwrite take an explicit offset.
 * Failures are reported through the return value, with errno kept for the caller.
 */
#include "util/FileIo.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sw {

bool readFullyAt(int fd, std::uint64_t offset, void* data, std::size_t bytes, std::size_t& got)
{
    auto* p = static_cast<char*>(data);
    got = 0;
    while (got < bytes) {
        const ssize_t n = ::pread(fd, p + got, bytes - got, static_cast<off_t>(offset + got));
        if (n < 0) {
            // A signal arrived before any byte was transferred; the same request is simply
            // repeated.
            if (errno == EINTR)
                continue;
            return false;
        }
        // Zero means end of file, which counts as success; the caller must compare got with the
        // size it asked for.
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

int openRegularFile(const char* path, std::uint64_t& size)
{
    // Without O_NONBLOCK the open itself waits for a writer on a FIFO.
    const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat st { };
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        // The code is chosen before close, which may overwrite errno.
        const int error = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        ::close(fd);
        errno = error;
        return -1;
    }
    // O_NONBLOCK was needed only for the open; clearing just that bit keeps the other status
    // flags.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        const int error = errno;
        ::close(fd);
        errno = error;
        return -1;
    }
    size = static_cast<std::uint64_t>(st.st_size);
    return fd;
}

} // namespace sw
