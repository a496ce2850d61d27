#pragma once

#include "export/SaveWorker.h"

#include <string>
#include <vector>

namespace sw {

// Save Segments In Loop: every segment of the loop region as its own file, numbered, with
// a channel letter per pass in split mode; records their lengths for the Pinnacle bank.
class SaveSegmentsWorker : public SaveWorker {
public:
    using SaveWorker::SaveWorker;

    // The file of one segment in a pass.
    static std::string segmentName(const std::string& chosenName, const std::string& extension,
        std::uint32_t number, std::uint32_t pointCount, char letter);

    // Every file the command writes for this document and chosen name, in order (so that
    // the window can ask once before replacing an earlier set).
    static std::vector<std::string> fileNames(
        SampleDocument& doc, const std::string& chosenName, const std::string& extension);

protected:
    void Execute() override;

private:
    // The segment's key as its root key, when the key mapping asks for it.
    std::vector<std::uint8_t> keyChunk(const std::string& name, std::uint32_t segment);

    // Calls visit(name, pass, segment) for every file of the command.
    template <typename Visit>
    static void forEachFile(SampleDocument& doc, const std::string& chosenName,
        const std::string& extension, Visit&& visit);
};

} // namespace sw
