/*
 * Reads bytes at a given offset from a file descriptor or from a memory block that the caller
 * keeps alive. Neither source holds a read position, so one call does not affect the next.
 */
#include "document/ImportSource.h"

#include "document/ImportError.h"
#include "document/LoadMessages.h"
#include "util/FileIo.h"

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sw {

FileImportSource::FileImportSource(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        throw ImportError(kUnableToLoadMessage);
    struct stat st { };
    // The descriptor is closed by hand before the throw, because a constructor that throws runs no
    // destructor.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        throw ImportError(kUnableToLoadMessage);
    }
    m_fd = fd;
    m_size = static_cast<std::uint64_t>(st.st_size);
}

FileImportSource::~FileImportSource()
{
    ::close(m_fd);
}

std::size_t FileImportSource::readAt(std::uint64_t offset, void* buffer, std::size_t bytes)
{
    std::size_t got = 0;
    if (!readFullyAt(m_fd, offset, buffer, bytes, got))
        throw ImportError(kUnableToLoadMessage);
    return got;
}

std::size_t MemoryImportSource::readAt(std::uint64_t offset, void* buffer, std::size_t bytes)
{
    if (offset >= m_size)
        return 0;
    // The test above keeps the subtraction from wrapping: of 10 bytes, a request for 4 at offset 8
    // copies 2.
    const std::size_t n = std::min<std::uint64_t>(bytes, m_size - offset);
    std::memcpy(buffer, m_data + offset, n);
    return n;
}

} // namespace sw
