#include "export/SaveSegmentsWorker.h"

#include "export/RegionPass.h"
#include "export/SaveNames.h"

namespace sw {

std::string SaveSegmentsWorker::segmentName(const std::string& chosenName,
    const std::string& extension, std::uint32_t number, std::uint32_t pointCount, char letter)
{
    return segmentFileName(
        chosenBase(chosenName), number, digitCount(pointCount + 1), letter, extension);
}

void SaveSegmentsWorker::Execute()
{
    SegmentLengthTable& table = writer().segmentLengths();
    table.clear();
    // All or nothing: a set half old and half new would not fit together.
    writer().beginFileSet();
    for (const int channel : RegionPass::channels(document())) {
        const RegionPass pass(document(), channel);
        for (const RegionPass::Segment& s : pass.segments()) {
            const std::string name = segmentName(
                chosenName(), writer().extension(), s.number, pass.pointCount(), pass.letter());
            writer().WriteSampleFile(name, s.offset, s.byteLength, pass.outputChannels());
            table.record(pass.tableChannel(), s.number, writer().SmoothedLength(s.byteLength));
        }
    }
    writer().commitFileSet();
}

} // namespace sw
