/*
 * Writes each segment of the loop region to its own numbered file and records its length.
 * forEachFile() walks the channel passes and their segments for both fileNames() and the run
 * itself, so the names announced beforehand are those written. The run clears the length table,
 * opens a file set, writes and records file by file, and then commits the set.
 */
#include "export/SaveSegmentsWorker.h"

#include "document/RegionPass.h"
#include "export/MarkerChunks.h"
#include "export/SaveNames.h"

namespace sw {

std::string SaveSegmentsWorker::segmentName(const std::string& chosenName,
    const std::string& extension, std::uint32_t number, std::uint32_t pointCount, char letter)
{
    // One more segment than points sets the digits: 9 points give 10 segments, so the first number
    // is "01".
    return segmentFileName(
        chosenBase(chosenName), number, digitCount(pointCount + 1), letter, extension);
}

template <typename Visit>
void SaveSegmentsWorker::forEachFile(
    SampleDocument& doc, const std::string& chosenName, const std::string& extension, Visit&& visit)
{
    for (const int channel : RegionPass::channels(doc)) {
        const RegionPass pass(doc, channel);
        for (const RegionPass::Segment& s : pass.segments())
            visit(segmentName(chosenName, extension, s.number, pass.pointCount(), pass.letter()),
                pass, s);
    }
}

std::vector<std::string> SaveSegmentsWorker::fileNames(
    SampleDocument& doc, const std::string& chosenName, const std::string& extension)
{
    std::vector<std::string> names;
    forEachFile(doc, chosenName, extension,
        [&names](const std::string& name, const RegionPass&, const RegionPass::Segment&) {
            names.push_back(name);
        });
    return names;
}

std::vector<std::uint8_t> SaveSegmentsWorker::keyChunk(
    const std::string& name, std::uint32_t segment)
{
    const KeyMapping& keys = writer().keyMapping();
    // An empty chunk means that the file gets no root key.
    if (!keys.writeSegmentKeys())
        return {};
    return isAiffName(name)
        ? MarkerChunks::aiffRootKey(keys.note(segment))
        : MarkerChunks::wavRootKey(keys.note(segment), document().format.sampleRate);
}

void SaveSegmentsWorker::Execute()
{
    SegmentLengthTable& table = writer().segmentLengths();
    // Lengths and counts of an earlier save must not remain, since PinnacleSave::finish() goes by
    // the table's count.
    table.clear();
    // All or nothing: a set half old and half new would not fit together.
    writer().beginFileSet(chosenName());
    forEachFile(document(), chosenName(), writer().extension(),
        [this, &table](
            const std::string& name, const RegionPass& pass, const RegionPass::Segment& s) {
            // Files are numbered from 1, while keyChunk() takes a segment counted from 0.
            writer().WriteSampleFile(
                name, s.offset, s.byteLength, pass.outputChannels(), keyChunk(name, s.number - 1));
            // Records the length after smoothing, not the segment's length in the document,
            // because the bank describes the file.
            table.record(pass.tableChannel(), s.number, writer().SmoothedLength(s.byteLength));
        });
    writer().commitFileSet();
}

} // namespace sw
