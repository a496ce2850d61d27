#pragma once

#include "util/TempFile.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace sw {

// Writes a file so that a failed or interrupted save never destroys the file it replaces:
// the bytes go to a hidden temporary file in the destination folder, which commit() renames
// over the target. Without commit() the temporary file is removed. Every failure throws
// FileError with the system's reason.
class SafeFileWriter {
public:
    explicit SafeFileWriter(const std::string& path);
    ~SafeFileWriter();
    SafeFileWriter(const SafeFileWriter&) = delete;
    SafeFileWriter& operator=(const SafeFileWriter&) = delete;

    void write(const void* data, std::size_t bytes);
    void writeU8(std::uint8_t v) { write(&v, 1); }

    // Byte offset of the next write.
    std::uint64_t tell() const { return m_position; }

    // Moves the write position (to fill in a size written earlier as a placeholder).
    void seek(std::uint64_t offset);

    void commit();

    const std::string& path() const { return m_path; }

    // Writes a whole file in one go.
    static void writeFile(const std::string& path, const void* data, std::size_t bytes);

private:
    void flushBuffer();
    void writeAt(std::uint64_t offset, const std::uint8_t* data, std::size_t bytes);

    std::string m_path;
    std::string m_tempPath;
    int m_fd = -1;
    std::vector<std::uint8_t> m_buffer;
    std::uint64_t m_bufferStart = 0; // file offset of m_buffer[0]
    std::uint64_t m_position = 0;
    bool m_committed = false;
};

} // namespace sw
