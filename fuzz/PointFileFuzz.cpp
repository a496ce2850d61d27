// Point file images of any content and length, fitted to a few data lengths.
#include "document/PointFile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static sw::PointTable table;
    for (const std::uint32_t dataLength : { 0u, 4000u, 0x7FFFFFFCu }) {
        try {
            sw::readPointFileImage(data, size, table, dataLength);
        } catch (const sw::PointFileError&) {
            continue;
        }
        if (table.count() > sw::PointTable::kMaxPoints)
            __builtin_trap();
    }
    return 0;
}
