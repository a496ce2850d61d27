/*
 * Keeps scratch data in a file that has already lost its name, so the descriptor each object owns
 * is the only way to it until the destructor closes it. Writes and smaller reads use positional
 * calls, while large reads and exchanges work on a shared mapping from map(), which unmap() must
 * release with the same offset and length. Failures surface as FileError carrying the system's
 * text, except in discard(), which ignores them.
 */
#include "util/TempFile.h"

#include "util/FileIo.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace sw {

namespace {
    constexpr std::size_t kMappedReadBytes = std::size_t(1) << 20;

    std::uint64_t pageSize()
    {
        static const auto page = static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
        return page;
    }

    // Reads errno, so call it straight after the failed call, before another one can change the
    // value.
    std::string systemError(const std::string& what, const std::string& path)
    {
        return what + " " + path + ": " + std::strerror(errno);
    }
} // namespace

std::string TempFile::tempFolder()
{
    const char* dir = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset; otherwise the file would land in the root folder.
    return dir && *dir ? std::string(dir) : std::string("/tmp");
}

std::unique_ptr<TempFile> TempFile::create(const std::string& prefix)
{
    std::string pattern = tempFolder() + "/" + prefix + "XXXXXX";
    // mkostemp() writes the unique part over the X's, so it needs a writable, terminated buffer.
    // Afterwards the buffer holds the real name, which both unlink() and the messages use.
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
    if (bytes >= kMappedReadBytes) {
        const std::uint64_t length = size();
        // Only bytes inside the file may be touched, since access to a mapped page wholly past its
        // end raises SIGBUS. With a 3 MiB file, a 2 MiB read at 2 MiB gets 1 MiB. Testing the
        // offset first keeps the subtraction from wrapping.
        const std::size_t got = offset >= length
            ? 0
            : static_cast<std::size_t>(std::min<std::uint64_t>(bytes, length - offset));
        if (got == 0)
            return 0;
        // A refused mapping is no error here: the positional read below does the same job.
        if (auto* file = static_cast<std::uint8_t*>(map(offset, got, PROT_READ))) {
            std::memcpy(data, file, got);
            unmap(file, offset, got);
            return got;
        }
    }
    std::size_t got = 0;
    if (!readFullyAt(m_fd, offset, data, bytes, got))
        throw FileError(systemError("Cannot read", m_path));
    return got;
}

// Large reads and exchanges go through a mapping, which runs at memory speed, where reads
// and writes of the descriptor copy each byte several times slower.
void* TempFile::map(std::uint64_t offset, std::size_t bytes, int protection) const
{
    // mmap() takes only page-aligned offsets, so the mapping starts at the page holding the offset
    // and the result points past the lead. With 4096-byte pages, offset 10000 gives start 8192 and
    // lead 1808.
    const std::uint64_t start = offset / pageSize() * pageSize();
    const std::size_t lead = static_cast<std::size_t>(offset - start);
    void* mapped
        = ::mmap(nullptr, lead + bytes, protection, MAP_SHARED, m_fd, static_cast<off_t>(start));
    return mapped == MAP_FAILED ? nullptr : static_cast<std::uint8_t*>(mapped) + lead;
}

void TempFile::unmap(void* at, std::uint64_t offset, std::size_t bytes)
{
    // Works out the same lead as map() to get back to the page-aligned address that munmap()
    // requires.
    const std::size_t lead = static_cast<std::size_t>(offset % pageSize());
    ::munmap(static_cast<std::uint8_t*>(at) - lead, lead + bytes);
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

void TempFile::exchangeAt(std::uint64_t offset, void* data, std::size_t bytes)
{
    if (bytes == 0)
        return;
    // Checked before mapping, while neither side has changed; storing past the last page of the
    // file would raise SIGBUS.
    if (size() < offset + bytes)
        throw FileError("Cannot read " + m_path + ": it ends early");
    auto* file = static_cast<std::uint8_t*>(map(offset, bytes, PROT_READ | PROT_WRITE));
    if (!file)
        throw FileError(systemError("Cannot map", m_path));
    auto* memory = static_cast<std::uint8_t*>(data);
    std::size_t i = 0;
    // Swaps eight bytes a round; memcpy() is used because neither address need be aligned. For 20
    // bytes, two rounds move 16 and the loop below swaps the last 4. The mapping is shared, so the
    // stores reach the file.
    for (; i + 8 <= bytes; i += 8) {
        std::uint64_t a;
        std::uint64_t b;
        std::memcpy(&a, file + i, 8);
        std::memcpy(&b, memory + i, 8);
        std::memcpy(file + i, &b, 8);
        std::memcpy(memory + i, &a, 8);
    }
    for (; i < bytes; ++i)
        std::swap(file[i], memory[i]);
    unmap(file, offset, bytes);
}

std::uint64_t TempFile::size() const
{
    struct stat st { };
    if (::fstat(m_fd, &st) != 0)
        throw FileError(systemError("Cannot read the size of", m_path));
    return static_cast<std::uint64_t>(st.st_size);
}

} // namespace sw
