/*
 * Derives the window texts, the slider's threshold and the active boundary points from the
 * document's state. Threshold changes go through notify, which refreshes the derived state before
 * the observer is told, so the observer reads boundaries that already match.
 */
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
    // Must run before markModified, or undo would record the mark of the edit itself.
    titleWasClean = !modified;
}

void SampleDocument::setSliderPosition(std::int32_t position)
{
    sliderPosition = position;
    // Position 0 gives threshold 65534, position 65535 gives -1.
    setThreshold(thresholdFor(position));
}

void SampleDocument::setThreshold(std::int32_t value)
{
    threshold = value;
    notify(DocumentChange::Points);
}

std::string SampleDocument::sensitivityLabel(std::int32_t position)
{
    // Position 0 gives 0.0015 and shows 0%, 32767 gives 50.0008 and 50%, 65535 gives 100.0015 and
    // 100%.
    return std::to_string(roundHalfEven((position + 1) * 100.0 / 65535.0)) + "%";
}

void SampleDocument::rebuildBoundaries()
{
    if (documentPresent) {
        boundaries.build(points, threshold, dataLength());
    } else {
        boundaries.setCount(0);
        boundaries.startSentinel() = SlicePoint { 0, 0, 0, 0, 1, 0 };
        boundaries.endSentinel() = SlicePoint { dataLength(), 0, 0, 0, 1, 0 };
    }
    ++m_boundaryBuilds;
}

void SampleDocument::notify(DocumentChange changes)
{
    if (touches(changes, DocumentChange::Points | DocumentChange::Sample))
        rebuildBoundaries();
    // A load or close reports All, and its new sample data does not count as an edit.
    if (changes != DocumentChange::All && touches(changes, DocumentChange::Sample))
        audioEdited = true;
    if (m_observer)
        m_observer->documentChanged(changes);
}

} // namespace sw
