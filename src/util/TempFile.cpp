#include "util/TempFile.h"

#include "util/FileIo.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace sw {

namespace {
    std::string systemError(const std::string& what, const std::string& path)
    {
        return what + " " + path + ": " + std::strerror(errno);
    }
} // namespace

std::string TempFile::tempFolder()
{
    const char* dir = std::getenv("TMPDIR");
    return dir && *dir ? std::string(dir) : std::string("/tmp");
}

std::unique_ptr<TempFile> TempFile::create(const std::string& prefix)
{
    std::string pattern = tempFolder() + "/" + prefix + "XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = ::mkostemp(name.data(), O_CLOEXEC); // mode 0600
    if (fd < 0)
        throw FileError(systemError("Cannot create temporary file", pattern));
    ::unlink(name.data());
    return std::unique_ptr<TempFile>(new TempFile(fd, std::string(name.data())));
}

TempFile::TempFile(int fd, std::string path)
    : m_fd(fd)
    , m_path(std::move(path))
{
}

TempFile::~TempFile()
{
    ::close(m_fd);
}

void TempFile::writeAt(std::uint64_t offset, const void* data, std::size_t bytes)
{
    if (!writeFullyAt(m_fd, offset, data, bytes))
        throw FileError(systemError("Cannot write", m_path));
}

std::size_t TempFile::readAt(std::uint64_t offset, void* data, std::size_t bytes) const
{
    std::size_t got = 0;
    if (!readFullyAt(m_fd, offset, data, bytes, got))
        throw FileError(systemError("Cannot read", m_path));
    return got;
}

void TempFile::truncate(std::uint64_t size)
{
    if (::ftruncate(m_fd, static_cast<off_t>(size)) != 0)
        throw FileError(systemError("Cannot truncate", m_path));
}

void TempFile::discard(std::uint64_t offset, std::uint64_t bytes) noexcept
{
    if (bytes > 0)
        (void)::fallocate(m_fd, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE,
            static_cast<off_t>(offset), static_cast<off_t>(bytes));
}

std::uint64_t TempFile::size() const
{
    struct stat st { };
    if (::fstat(m_fd, &st) != 0)
        throw FileError(systemError("Cannot read the size of", m_path));
    return static_cast<std::uint64_t>(st.st_size);
}

} // namespace sw
