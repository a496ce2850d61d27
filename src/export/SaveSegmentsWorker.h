#pragma once

#include "export/SaveWorker.h"

namespace sw {

// Save Segments In Loop: every segment of the loop region as its own file, numbered, with
// a channel letter per pass in split mode; records their lengths for the Pinnacle bank.
class SaveSegmentsWorker : public SaveWorker {
public:
    using SaveWorker::SaveWorker;

    // The file of one segment in a pass.
    static std::string segmentName(const std::string& chosenName, const std::string& extension,
        std::uint32_t number, std::uint32_t pointCount, char letter);

protected:
    void Execute() override;
};

} // namespace sw
