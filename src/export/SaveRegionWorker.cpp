/*
 * Writes the bytes between the two locators as one file.
 */
#include "export/SaveRegionWorker.h"

namespace sw {

SaveRegionWorker::Extent SaveRegionWorker::extentOf(const SampleDocument& doc)
{
    const std::uint32_t left = doc.leftLocator;
    const std::uint32_t right = doc.rightLocator;
    // Both values round down to 4 bytes: locators 6 and 17 give offset 4, length 8. Reversed
    // locators give length 0.
    return { left & ~3u, right > left ? (right - left) & ~3u : 0 };
}

void SaveRegionWorker::Execute()
{
    const Extent region = extentOf(document());
    writer().WriteSampleFile(builtName(), region.offset, region.length, document().format.channels);
}

} // namespace sw
