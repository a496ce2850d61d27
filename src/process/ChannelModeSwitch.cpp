/*
 * Changes a stereo document between one set of points for both channels and a set for each, then
 * notifies the document and redraws. Mono documents are left alone.
 */
#include "process/ChannelModeSwitch.h"

#include "document/EditHost.h"
#include "document/SampleDocument.h"

namespace sw {

void toSplitMode(SampleDocument& doc, EditHost& host)
{
    if (!doc.stereo())
        return;
    doc.firstChannel = 1;
    doc.lastChannel = 2;
    // Points already split must not be doubled again.
    if (doc.channelMode == ChannelMode::Linked) {
        PointTable& table = doc.points;
        // Fixed before the loop, since the appended copies raise the table's own count.
        const std::uint32_t count = table.count();
        for (std::uint32_t i = 1; i <= count; ++i) {
            table[i].channel = 2;
            SlicePoint right = table[i];
            right.position += 2;
            right.channel = 1;
            if (!table.append(right))
                break;
        }
        // The right copies were appended at the end, out of order.
        table.sortPoints();
        table.setBoundaries(doc.dataLength());
    }
    doc.channelMode = ChannelMode::Split;
    doc.notify(DocumentChange::Points | DocumentChange::Format);
    host.redraw();
}

void toLinkedMode(SampleDocument& doc, EditHost& host, bool partOfAnotherCommand, int waveformWidth)
{
    if (!doc.stereo())
        return;
    if (!partOfAnotherCommand) {
        doc.firstChannel = 1;
        doc.lastChannel = 2;
    }
    doc.channelMode = ChannelMode::Linked;
    mergeToLinkedPoints(doc, waveformWidth);
    doc.notify(DocumentChange::Points | DocumentChange::Format);
    host.redraw();
}

} // namespace sw
