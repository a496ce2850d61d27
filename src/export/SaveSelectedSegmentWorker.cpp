/*
 * Writes the clicked segment, in split mode only its own channel.
 */
#include "export/SaveSelectedSegmentWorker.h"

namespace sw {

void SaveSelectedSegmentWorker::execute()
{
    const SampleDocument& doc = document();
    const SelectedSegment& sel = doc.selection;
    const std::uint32_t span = sel.end > sel.start ? sel.end - sel.start : 0;
    if (!doc.splitMode()) {
        writer().writeSampleFile(builtName(), sel.start, span, doc.format.channels);
        return;
    }
    // The start drops to a whole frame, then the right channel adds 2: start 9 in the lower half
    // gives 10.
    const std::uint32_t offset = (sel.start & ~3u) + (sel.upperHalf ? 0 : 2);
    writer().writeSampleFile(builtName(), offset, (span / 2) & ~3u, 1);
}

} // namespace sw
