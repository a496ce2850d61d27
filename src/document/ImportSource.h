#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace sw {

// The bytes a decoder reads: a regular file or a block of memory, read by offset so that
// nothing past the real end is ever trusted.
class ImportSource {
public:
    virtual ~ImportSource() = default;
    virtual std::uint64_t size() const = 0;
    // Reads up to bytes at offset; fewer at the end. Throws ImportError on a read failure.
    // Safe to call from several threads at once.
    virtual std::size_t readAt(std::uint64_t offset, void* buffer, std::size_t bytes) = 0;
};

// A regular file, opened without waiting (a FIFO or a device is refused, never blocks).
// Throws ImportError when the file cannot be opened or is not a regular file.
class FileImportSource final : public ImportSource {
public:
    explicit FileImportSource(const std::string& path);
    ~FileImportSource() override;
    FileImportSource(const FileImportSource&) = delete;
    FileImportSource& operator=(const FileImportSource&) = delete;

    std::uint64_t size() const override { return m_size; }
    std::size_t readAt(std::uint64_t offset, void* buffer, std::size_t bytes) override;

private:
    int m_fd = -1;
    std::uint64_t m_size = 0;
};

class MemoryImportSource final : public ImportSource {
public:
    MemoryImportSource(const std::uint8_t* data, std::size_t size)
        : m_data(data)
        , m_size(size)
    {
    }

    std::uint64_t size() const override { return m_size; }
    std::size_t readAt(std::uint64_t offset, void* buffer, std::size_t bytes) override;

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
};

} // namespace sw
