/*
 * Carries PCM data between the document and clipboard blocks. The copy functions only read the
 * document and hand its bytes to encodeClipboardImage. The paste functions check the block before
 * they change the document, record undo while the old samples are still in the buffer, write under
 * the busy flag, then mark the document modified and notify. Paste All replaces the sample, so it
 * also brings locators, view, selection and points into line with the new length; Paste Into
 * Segment overwrites in place and keeps the length.
 */
#include "edit/ClipboardCommands.h"

#include "document/EditHost.h"
#include "document/SampleDocument.h"
#include "document/SampleLoader.h"
#include "document/UndoRecord.h"
#include "edit/ClipboardImage.h"
#include "util/TempFile.h"
#include "util/UserPrompt.h"

#include <algorithm>
#include <cstring>

namespace sw {

std::vector<std::uint8_t> copyAll(const SampleDocument& doc)
{
    return encodeClipboardImage(doc.format.channels, doc.format.sampleRate,
        doc.format.avgBytesPerSec, doc.buffer.data(), doc.dataLength());
}

std::vector<std::uint8_t> copySegment(const SampleDocument& doc, const Segment& segment)
{
    if (!segmentFits(doc, segment))
        return {};
    const std::uint8_t* from = doc.buffer.data() + segment.start;
    const std::uint32_t span = segment.end - segment.start;
    if (!doc.splitMode())
        return encodeClipboardImage(
            doc.format.channels, doc.format.sampleRate, doc.format.avgBytesPerSec, from, span);
    std::vector<std::uint8_t> mono(span / 2);
    // Takes one 2-byte sample from each 4-byte frame, beginning at the click channel's own sample:
    // a span of 12 bytes gives 3 samples, 6 bytes of mono.
    for (std::uint32_t i = 0; i < span / 4; ++i)
        std::memcpy(mono.data() + 2 * i, from + 4 * i, 2);
    // One of two channels carries half the bytes per second.
    return encodeClipboardImage(1, doc.format.sampleRate, doc.format.avgBytesPerSec / 2,
        mono.data(), static_cast<std::uint32_t>(mono.size()));
}

bool pasteAll(SampleDocument& doc, UndoRecord& undo, EditHost& host, UserPrompt& prompt,
    const std::uint8_t* block, std::size_t size, PasteMode mode, bool setOneBar, int waveformWidth)
{
    host.closeOutput();
    host.stopPlayback();
    const PastedWave wave = parseClipboardImage(block, size);
    if (wave.status != PastedWave::Ok) {
        if (wave.status == PastedWave::Not16Bit)
            prompt.error(kPastedNot16BitMessage);
        // The output was closed before the block was parsed, so a refusal still has to reopen it,
        // here with the old format.
        host.formatChanged();
        return false;
    }
    const bool existed = doc.documentPresent;
    const std::uint16_t oldChannels = doc.format.channels;
    if (existed) {
        doc.beginEdit();
        // Has to come before the buffer is resized, since undo needs the old sample. On failure
        // the output is reopened and the exception passes on with the sample untouched.
        try {
            undo.recordSampleReplaced(doc,
                mode == PasteMode::KeepPoints ? UndoKind::SampleReplacedKeep
                                              : UndoKind::SampleReplacedFindNew);
        } catch (const FileError&) {
            host.formatChanged();
            throw;
        }
    }
    doc.busy = true;
    doc.buffer.resize(wave.dataLength);
    std::memcpy(doc.buffer.data(), block + wave.dataOffset, wave.dataLength);
    const std::uint32_t length = doc.dataLength();
    doc.format = wave.format;
    doc.playbackRate = wave.format.sampleRate;
    doc.playbackChannels = static_cast<std::uint8_t>(wave.format.channels);

    if (!existed) {
        doc.points.clearFlags();
        resetLoadedState(doc, setOneBar);
    } else {
        if (oldChannels != wave.format.channels) {
            doc.channelMode = ChannelMode::Linked;
            doc.firstChannel = 1;
            doc.lastChannel = doc.stereo() ? 2 : 1;
        }
        doc.view = VisibleRegion { 0, length, length };
        doc.rightLocator = length;
        // Rounds down to a 4-byte frame, since a locator set in a mono sample may fall inside one:
        // 6 becomes 4.
        if (doc.stereo())
            doc.leftLocator &= ~3u;
        if (doc.leftLocator >= length)
            doc.leftLocator = 0;
        doc.selection = SelectedSegment {};
        if (mode == PasteMode::FindNewPoints) {
            doc.findPending = true;
            doc.keepPoints = false;
        }
    }
    // Comes before the merge, which then works on points already fitted to the new length.
    doc.points.fitToLength(length);
    if (existed && oldChannels == 1 && doc.stereo())
        mergeToLinkedPoints(doc, waveformWidth);
    doc.busy = false;
    doc.markModified();
    // a paste over a document keeps its name, bars and beats
    doc.notify(existed ? DocumentChange::Sample | DocumentChange::Format | DocumentChange::Points
                | DocumentChange::View | DocumentChange::Selection | DocumentChange::Modified
                       : DocumentChange::All);
    host.formatChanged();
    host.redraw();
    return true;
}

bool pasteIntoSegment(SampleDocument& doc, UndoRecord& undo, EditHost& host, const Segment& segment,
    const std::uint8_t* block, std::size_t size)
{
    if (!segmentFits(doc, segment))
        return false;
    const auto pasted = findClipboardData(block, size);
    if (!pasted)
        return false;
    doc.beginEdit();
    const std::uint32_t span = segment.end - segment.start;
    undo.recordRange(doc, UndoKind::PastedIntoSegment, segment.start, span);
    doc.busy = true;
    const std::uint8_t* from = block + pasted->offset;
    std::uint8_t* to = doc.buffer.data() + segment.start;
    // Drops an odd last byte so that whole 16-bit samples are written: 7 becomes 6.
    const std::uint32_t clip = pasted->length & ~1u;
    if (doc.splitMode()) {
        // Writes 2 bytes of each 4-byte frame, so the other channel keeps its samples. With a
        // 12-byte span and a 4-byte clip, samples 0 and 1 are pasted and sample 2 is zeroed.
        const std::uint32_t samples = span / 4;
        const std::uint32_t taken = std::min(samples, clip / 2);
        for (std::uint32_t i = 0; i < samples; ++i) {
            if (i < taken)
                std::memcpy(to + 4 * i, from + 2 * i, 2);
            else
                std::memset(to + 4 * i, 0, 2);
        }
    } else {
        const std::uint32_t taken = std::min(span, clip);
        std::memcpy(to, from, taken);
        std::memset(to + taken, 0, span - taken);
    }
    doc.busy = false;
    doc.markModified();
    doc.notify(DocumentChange::Sample | DocumentChange::Modified);
    host.refreshBuffers();
    host.redraw();
    return true;
}

} // namespace sw
