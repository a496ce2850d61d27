/*
 * Writes the loop region or the whole sample as one file with slice markers. For the whole sample
 * the locators are moved to the ends of the data, so the region and marker code works unchanged.
 * Marker positions and the written data both follow from those locators, which therefore must stay
 * put until the file is written.
 */
#include "export/SaveSlicedWorker.h"

#include "document/RegionPass.h"
#include "export/SaveNames.h"
#include "export/SaveRegionWorker.h"

namespace sw {

namespace {
    // The locators of the output for the length of a pass, put back afterwards.
    class RegionOverride {
    public:
        RegionOverride(SampleDocument& doc, bool wholeSample)
            : m_doc(doc)
            , m_left(doc.leftLocator)
            , m_right(doc.rightLocator)
        {
            if (wholeSample) {
                doc.leftLocator = 0;
                doc.rightLocator = doc.dataLength();
            }
        }
        // Runs on an exception too, so a failed write does not leave the user's locators moved.
        ~RegionOverride()
        {
            m_doc.leftLocator = m_left;
            m_doc.rightLocator = m_right;
        }
        RegionOverride(const RegionOverride&) = delete;
        RegionOverride& operator=(const RegionOverride&) = delete;

    private:
        SampleDocument& m_doc;
        std::uint32_t m_left;
        std::uint32_t m_right;
    };

    std::uint32_t frameBytes(const SampleDocument& doc)
    {
        // Two bytes for each sample, in one or two channels.
        return doc.stereo() ? 4 : 2;
    }
} // namespace

SaveSlicedWorker::SaveSlicedWorker(MainThread& mainThread, WaveWriter& writer,
    std::string chosenName, bool wholeSample, Completion completion)
    : SaveWorker(mainThread, writer, std::move(chosenName), std::move(completion))
    , m_wholeSample(wholeSample)
{
}

SliceMarkers SaveSlicedWorker::slicesOf(SampleDocument& doc, int rootNote)
{
    SliceMarkers slices;
    // Takes the length from the same extent the run writes, so that the markers fit the file.
    slices.frames = SaveRegionWorker::extentOf(doc).length / frameBytes(doc);
    slices.sampleRate = doc.format.sampleRate;
    slices.rootNote = rootNote;
    slices.tempo = doc.tempo;
    // A file has one set of markers, so only the first selected channel supplies them.
    const RegionPass pass(doc, RegionPass::channels(doc).front());
    for (const RegionPass::Segment& s : pass.segments()) {
        // A channel's points lie on its own samples within the frame: whole frames apart.
        const std::uint32_t frame = (s.offset - pass.regionStart()) / frameBytes(doc);
        // Keeps the starts strictly rising and inside the file. In stereo with the region at 4000,
        // offsets 4400 and 4402 both give frame 100, and the second is dropped.
        if (frame < slices.frames && (slices.starts.empty() || frame > slices.starts.back()))
            slices.starts.push_back(frame);
    }
    return slices;
}

void SaveSlicedWorker::Execute()
{
    SampleDocument& doc = document();
    // Has to stand before slicesOf() and extentOf(), which read the locators, and lives until the
    // write is over.
    const RegionOverride whole(doc, m_wholeSample);
    const SliceMarkers slices = slicesOf(doc, writer().keyMapping().baseNote());
    const SaveRegionWorker::Extent region = SaveRegionWorker::extentOf(doc);
    const std::string name = builtName();
    writer().WriteSampleFile(name, region.offset, region.length, doc.format.channels,
        isAiffName(name) ? MarkerChunks::aiffSlices(slices) : MarkerChunks::wavSlices(slices));
}

} // namespace sw
