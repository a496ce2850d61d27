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

// Opens an outside file for reading only when it is a regular file, so that a FIFO, a device
// or a directory given as input can never block or feed endless data. Returns the
// descriptor (blocking again) and its size, or -1 with errno set (EINVAL for a file that is
// not regular).
int openRegularFile(const char* path, std::uint64_t& size);

} // namespace sw
