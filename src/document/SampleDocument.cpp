#include "document/SampleDocument.h"

#include "util/Rounding.h"

namespace sw {

std::string fileNamePart(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string SampleDocument::title() const
{
    if (fileName.empty())
        return "Slicewright";
    return fileNamePart(fileName) + (modified ? "* - Slicewright" : " - Slicewright");
}

std::string SampleDocument::formatText() const
{
    if (!documentPresent && fileName.empty())
        return "No File Loaded";
    return std::to_string(format.bitsPerSample) + " Bit / " + std::to_string(format.sampleRate)
        + " hz" + (stereo() ? " stereo" : " mono");
}

void SampleDocument::beginEdit()
{
    undoCaption = "&Undo";
    titleWasClean = !modified;
}

void SampleDocument::setSliderPosition(std::int32_t position)
{
    sliderPosition = position;
    threshold = 65534 - position;
}

std::string SampleDocument::sensitivityLabel(std::int32_t position)
{
    return std::to_string(roundHalfEven((position + 1) * 100.0 / 65535.0)) + "%";
}

void SampleDocument::notify(DocumentChange changes)
{
    if (m_observer)
        m_observer->documentChanged(changes);
}

} // namespace sw
