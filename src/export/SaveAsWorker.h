#pragma once

#include "export/SaveWorker.h"

namespace sw {

// Save As: the whole sample, as Save does, to the name built from the chosen one.
class SaveAsWorker : public SaveWorker {
public:
    using SaveWorker::SaveWorker;

protected:
    void execute() override;
};

} // namespace sw
