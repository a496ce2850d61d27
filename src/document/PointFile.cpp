/*
 * Converts a point table to and from a fixed-size image, a little-endian count followed by the raw
 * slots, and carries that image to and from disk. Slots are copied just as they lie in memory, so
 * changing their layout changes the file format.
 */
#include "document/PointFile.h"

#include "util/ByteOrder.h"
#include "util/FileIo.h"
#include "util/SafeFileWriter.h"
#include "util/Utf8Text.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace sw {

std::vector<std::uint8_t> pointFileImage(const PointTable& table)
{
    std::vector<std::uint8_t> image(kPointFileSize);
    writeLE32(image.data(), table.count());
    std::memcpy(image.data() + 4, table.data(), PointTable::kPersistedBytes);
    return image;
}

void savePointFile(const std::string& path, const PointTable& table)
{
    const auto image = pointFileImage(table);
    SafeFileWriter::writeFile(path, image.data(), image.size());
}

void readPointFileImage(
    const std::uint8_t* data, std::size_t size, PointTable& table, std::uint32_t dataLength)
{
    // Tested before the table is touched, so an image refused here leaves it unchanged.
    if (size < 4)
        throw PointFileError("Not a point file: it is shorter than its point count");
    const std::uint32_t count = std::min(readLE32(data), PointTable::kMaxPoints);
    const std::size_t bytes = std::min(size - 4, PointTable::kPersistedBytes);
    std::memcpy(static_cast<void*>(table.data()), data + 4, bytes);

    // The scan stops at the first point beyond the data: with length 1000, positions 400, 1200,
    // 800 keep only the first.
    std::uint32_t i = 1;
    while (i <= count && table[i].position <= dataLength)
        ++i;
    table.setCount(i - 1);
    table[table.count() + 1].position = dataLength;
}

void openPointFile(const std::string& path, PointTable& table, std::uint32_t dataLength)
{
    std::uint64_t size = 0;
    const int fd = openRegularFile(path.c_str(), size);
    if (fd < 0)
        throw PointFileError(
            "Cannot open point file " + printableName(path) + ": " + std::strerror(errno));
    // More than a full image is never needed.
    std::vector<std::uint8_t> image(kPointFileSize);
    std::size_t got = 0;
    const bool read = readFullyAt(fd, 0, image.data(), image.size(), got);
    // Saved at once because close() may overwrite errno.
    const int error = errno;
    ::close(fd);
    if (!read)
        throw PointFileError(
            "Cannot read point file " + printableName(path) + ": " + std::strerror(error));
    // Passing the bytes really read, not the buffer's size, keeps the zero filling of a short file
    // out of the table.
    readPointFileImage(image.data(), got, table, dataLength);
}

} // namespace sw
