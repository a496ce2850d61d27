#pragma once

#include "process/ProcessWorker.h"

namespace sw {

// Invert: every in-scope sample becomes its bitwise complement, -s - 1.
class InvertWorker final : public ProcessWorker {
public:
    InvertWorker(ProcessContext& context, std::unique_ptr<CopyFile> copy);

private:
    void process() override;
};

} // namespace sw
