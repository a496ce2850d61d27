#pragma once

#include <cstddef>
#include <cstdint>

namespace sw {

// Positioned reads and writes on a file descriptor that carry on after interrupted or
// partial transfers.

// Reads up to bytes at offset; fewer only at the end of the file. False on failure (errno
// tells why); got holds what was read until then.
bool readFullyAt(int fd, std::uint64_t offset, void* data, std::size_t bytes, std::size_t& got);
// Writes all bytes at offset. False on failure (errno tells why).
bool writeFullyAt(int fd, std::uint64_t offset, const void* data, std::size_t bytes);

} // namespace sw
