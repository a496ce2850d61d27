#pragma once

#include "document/PointTable.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace sw {

// Point files ("*.voz"): the count as 4 bytes, then point-table slots 0..8192.
inline constexpr std::size_t kPointFileSize = 4 + PointTable::kPersistedBytes; // 98320

class PointFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

std::vector<std::uint8_t> pointFileImage(const PointTable& table);

// Writes the file through a temporary file renamed into place; throws FileError.
void savePointFile(const std::string& path, const PointTable& table);

// Reads an image into the table and fits it to a sample of the given data length: the
// points end before the first one that lies beyond the data, and the end boundary moves to
// the data length. Bytes the image does not hold leave their slots as they were. Throws
// PointFileError for an image shorter than its 4-byte count.
void readPointFileImage(
    const std::uint8_t* data, std::size_t size, PointTable& table, std::uint32_t dataLength);

void openPointFile(const std::string& path, PointTable& table, std::uint32_t dataLength);

} // namespace sw
