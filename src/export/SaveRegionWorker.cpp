/*
 * Saves the bytes between the locators as one file.
 */
#include "export/SaveRegionWorker.h"

namespace sw {

void SaveRegionWorker::Execute()
{
    const SampleDocument& doc = document();
    const std::uint32_t left = doc.leftLocator;
    const std::uint32_t right = doc.rightLocator;
    // Crossed locators give 0 here, where the unsigned subtraction would wrap.
    const std::uint32_t length = right > left ? (right - left) & ~3u : 0;
    writer().WriteSampleFile(builtName(), left & ~3u, length, doc.format.channels);
}

} // namespace sw
