#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

namespace sw {

class FileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A scratch file in the system temporary folder, created with owner-only permissions under
// a fresh name that starts with the given prefix and unlinked at once: only this object's
// descriptor reaches it, and no crash or kill can leave it behind.
class TempFile {
public:
    // Throws FileError when the file cannot be created.
    static std::unique_ptr<TempFile> create(const std::string& prefix);

    // The folder used: $TMPDIR when set, else /tmp.
    static std::string tempFolder();

    ~TempFile();
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    // The name the file had when it was created, for messages; no file has it any more.
    const std::string& path() const { return m_path; }

    // Positional reads and writes; both throw FileError on failure. read returns the number
    // of bytes read, which is short only at the end of the file.
    void writeAt(std::uint64_t offset, const void* data, std::size_t bytes);
    std::size_t readAt(std::uint64_t offset, void* data, std::size_t bytes) const;
    void truncate(std::uint64_t size);
    // Exchanges the bytes [offset, offset + bytes) of the file with those in memory, in
    // place. Throws FileError, with both unchanged, when the file ends before them or they
    // cannot be mapped.
    void exchangeAt(std::uint64_t offset, void* data, std::size_t bytes);
    // Gives the bytes' storage back to the system, the file keeping its size; a system that
    // cannot punch holes keeps them, which costs space only.
    void discard(std::uint64_t offset, std::uint64_t bytes) noexcept;
    std::uint64_t size() const;

private:
    TempFile(int fd, std::string path);
    // A shared mapping of the bytes at offset, or null when the system refuses one.
    void* map(std::uint64_t offset, std::size_t bytes, int protection) const;
    static void unmap(void* at, std::uint64_t offset, std::size_t bytes);

    int m_fd;
    std::string m_path;
};

} // namespace sw
