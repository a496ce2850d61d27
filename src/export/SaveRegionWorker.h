#pragma once

#include "export/SaveWorker.h"

namespace sw {

// Save Region Defined In Loop: the loop region in whole frames, with every channel of the
// document whatever the channel mode.
class SaveRegionWorker : public SaveWorker {
public:
    using SaveWorker::SaveWorker;

protected:
    void Execute() override;
};

} // namespace sw
