#include "document/PointFile.h"

#include "util/ByteOrder.h"
#include "util/SafeFileWriter.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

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
    if (size < 4)
        throw PointFileError("Not a point file: it is shorter than its point count");
    const std::uint32_t count = std::min(readLE32(data), PointTable::kMaxPoints);
    const std::size_t bytes = std::min(size - 4, PointTable::kPersistedBytes);
    std::memcpy(static_cast<void*>(table.data()), data + 4, bytes);

    std::uint32_t i = 1;
    while (i <= count && table[i].position <= dataLength)
        ++i;
    table.setCount(i - 1);
    table[table.count() + 1].position = dataLength;
}

void openPointFile(const std::string& path, PointTable& table, std::uint32_t dataLength)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw PointFileError("Cannot open point file " + path);
    std::vector<std::uint8_t> image;
    image.reserve(kPointFileSize);
    // More than a full image is never needed.
    char chunk[4096];
    while (image.size() < kPointFileSize && in.read(chunk, sizeof chunk).gcount() > 0)
        image.insert(image.end(), chunk, chunk + in.gcount());
    if (in.bad())
        throw PointFileError("Cannot read point file " + path);
    readPointFileImage(image.data(), std::min(image.size(), kPointFileSize), table, dataLength);
}

} // namespace sw
