/*
 * Cuts the sample down to the bytes between the locators, in place. The undo record is taken
 * first, then the kept bytes move to the front, the buffer shrinks, and the points are filtered
 * and shifted to match.
 */
#include "edit/Crop.h"

#include "document/EditHost.h"
#include "document/SampleDocument.h"
#include "document/UndoRecord.h"

#include <algorithm>
#include <cstring>

namespace sw {

bool cropToRegion(SampleDocument& doc, UndoRecord& undo, EditHost& host)
{
    const std::uint32_t align = doc.stereo() ? ~3u : ~1u;
    const std::uint32_t a = doc.leftLocator & align;
    const std::uint32_t b = std::min(doc.rightLocator, doc.dataLength()) & align;
    if (b <= a)
        return false;
    doc.beginEdit();
    undo.recordSampleReplaced(doc, UndoKind::SampleReplacedKeep);
    doc.selection.index = 1;
    host.stopPlayback();

    const std::uint32_t length = b - a;
    // Source and target may overlap, hence memmove; shrinking the buffer before it would cut off
    // bytes near b.
    std::memmove(doc.buffer.data(), doc.buffer.data() + a, length);
    doc.buffer.resizePreserving(length);

    // The start of the sample is always a boundary, so a point at the left locator goes.
    PointTable& table = doc.points;
    std::uint32_t kept = 0;
    for (std::uint32_t i = 1; i <= table.count(); ++i) {
        const std::uint32_t p = table[i].position;
        // Compacts the table in place: kept never passes i, so no unread entry is overwritten.
        // With a = 100, a point at 104 becomes 4.
        if (p >= a + 3 && p < b) {
            table[++kept] = table[i];
            table[kept].position = p - a;
        }
    }
    table.setCount(kept);
    table.setBoundaries(length);

    doc.leftLocator = 0;
    doc.rightLocator = length;
    doc.view = VisibleRegion { 0, length, length };
    doc.markModified();
    doc.notify(DocumentChange::Sample | DocumentChange::Points | DocumentChange::View
        | DocumentChange::Selection | DocumentChange::Modified);
    host.redraw();
    return true;
}

} // namespace sw
