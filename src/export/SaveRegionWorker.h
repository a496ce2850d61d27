#pragma once

#include "export/SaveWorker.h"

namespace sw {

// Save Region Defined In Loop: the loop region in whole frames, with every channel of the
// document whatever the channel mode.
class SaveRegionWorker : public SaveWorker {
public:
    using SaveWorker::SaveWorker;

    // Where the region's data starts and how many bytes of it are written.
    struct Extent {
        std::uint32_t offset;
        std::uint32_t length;
    };
    static Extent extentOf(const SampleDocument& doc);

protected:
    void Execute() override;
};

} // namespace sw
