#include "util/SafeFileWriter.h"

#include "util/FileIo.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sw {

namespace {
    constexpr std::size_t kBufferSize = 1 << 16;

    std::string folderOf(const std::string& path)
    {
        const auto slash = path.find_last_of('/');
        if (slash == std::string::npos)
            return ".";
        return slash == 0 ? "/" : path.substr(0, slash);
    }

    std::string nameOf(const std::string& path)
    {
        const auto slash = path.find_last_of('/');
        return slash == std::string::npos ? path : path.substr(slash + 1);
    }

    [[noreturn]] void fail(const std::string& what, const std::string& path)
    {
        throw FileError(what + " " + path + ": " + std::strerror(errno));
    }
} // namespace

SafeFileWriter::SafeFileWriter(const std::string& path)
    : m_path(path)
{
    struct stat st { };
    if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        errno = EISDIR;
        fail("Cannot write", path);
    }
    std::string pattern = folderOf(path) + "/." + nameOf(path) + ".XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    m_fd = ::mkstemp(name.data());
    if (m_fd < 0)
        fail("Cannot create", path);
    m_tempPath = name.data();
    m_buffer.reserve(kBufferSize);
}

SafeFileWriter::~SafeFileWriter()
{
    if (m_fd >= 0)
        ::close(m_fd);
    if (!m_committed)
        ::unlink(m_tempPath.c_str());
}

void SafeFileWriter::writeAt(std::uint64_t offset, const std::uint8_t* p, std::size_t bytes)
{
    if (!writeFullyAt(m_fd, offset, p, bytes))
        fail("Cannot write", m_path);
}

void SafeFileWriter::flushBuffer()
{
    writeAt(m_bufferStart, m_buffer.data(), m_buffer.size());
    m_buffer.clear();
    m_bufferStart = m_position;
}

void SafeFileWriter::write(const void* data, std::size_t bytes)
{
    const auto* p = static_cast<const std::uint8_t*>(data);
    if (m_buffer.size() + bytes > kBufferSize) {
        flushBuffer();
        if (bytes >= kBufferSize) {
            // Large blocks skip the buffer.
            writeAt(m_position, p, bytes);
            m_position += bytes;
            m_bufferStart = m_position;
            return;
        }
    }
    m_buffer.insert(m_buffer.end(), p, p + bytes);
    m_position += bytes;
}

void SafeFileWriter::seek(std::uint64_t offset)
{
    flushBuffer();
    m_position = offset;
    m_bufferStart = offset;
}

void SafeFileWriter::commit()
{
    flushBuffer();
    // New files get the usual permissions; a replaced file keeps its own.
    struct stat st { };
    mode_t mode;
    if (::stat(m_path.c_str(), &st) == 0) {
        mode = st.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    if (::fchmod(m_fd, mode) != 0)
        fail("Cannot set permissions of", m_path);
    if (::close(m_fd) != 0) {
        m_fd = -1;
        fail("Cannot write", m_path);
    }
    m_fd = -1;
    if (::rename(m_tempPath.c_str(), m_path.c_str()) != 0)
        fail("Cannot replace", m_path);
    m_committed = true;
}

void SafeFileWriter::writeFile(const std::string& path, const void* data, std::size_t bytes)
{
    SafeFileWriter out(path);
    out.write(data, bytes);
    out.commit();
}

} // namespace sw
