#pragma once

#include "export/SaveWorker.h"

namespace sw {

// Save Selected Segment: the segment chosen by a click; in split mode the channel it was
// chosen in (upper half = left) as a mono file.
class SaveSelectedSegmentWorker : public SaveWorker {
public:
    using SaveWorker::SaveWorker;

protected:
    void execute() override;
};

} // namespace sw
