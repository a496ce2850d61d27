#pragma once

#include <cstddef>
#include <cstdint>

namespace sw {

// A block of memory for large buffers. From a huge page up it is taken straight from the
// kernel, aligned to huge pages and marked for them where the system backs them: filling a
// buffer of a hundred megabytes then costs a few dozen page faults instead of tens of
// thousands. The content starts undefined.
class PageMemory {
public:
    static constexpr const char* kShortenedFileMessage
        = "The file was shortened by another program while it was being read.";
    // The alignment of a block from the kernel and the unit its size is rounded up to.
    static constexpr std::size_t kHugePage = std::size_t(2) << 20;

    PageMemory() = default;
    // Throws std::bad_alloc when the kernel refuses.
    explicit PageMemory(std::size_t bytes);
    ~PageMemory();
    PageMemory(PageMemory&& other) noexcept;
    PageMemory& operator=(PageMemory&& other) noexcept;
    PageMemory(const PageMemory&) = delete;
    PageMemory& operator=(const PageMemory&) = delete;

    // `bytes` of the open file from `offset`, mapped copy-on-write: reading them faults in
    // the pages the system already caches, with nothing zeroed or copied; writing one copies
    // that page only, the file never changes. Bytes past the end of the file read as zero
    // up to the end of its last page, and must not be touched beyond it. An empty block when
    // the system refuses (or under the address sanitizer, which watches heap blocks only).
    // Should another program shorten the file while it is mapped, reading the lost pages ends
    // the process with kShortenedFileMessage and exit status 1 instead of a bus error.
    static PageMemory mapFile(int fd, std::uint64_t offset, std::size_t bytes);

    std::uint8_t* data() const { return m_data; }
    std::size_t size() const { return m_size; }

private:
    void release();

    std::uint8_t* m_data = nullptr;
    std::size_t m_size = 0; // as asked for
    std::uint8_t* m_base = nullptr; // start of the mapping
    std::size_t m_mapped = 0; // 0 for a block from the heap
};

} // namespace sw
