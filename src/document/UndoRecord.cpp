/*
 * Keeps the steps that Undo and Redo replay, with sample bytes in a temporary file and points,
 * format and rate in memory. Recording makes room, saves the old content and appends a step; undo
 * and redo both go through swapStep(), which exchanges the step's content with the document's, so
 * an undone step becomes its own redo. In the history, m_done splits the steps: those before it
 * can be undone, the rest redone. The toggle mode swaps its single step back and forth. m_cleanAt
 * is the value of m_done at which the document equals its file, or -1.
 */
#include "document/UndoRecord.h"

#include "document/EditHost.h"
#include "document/SampleDocument.h"
#include "util/PageMemory.h"
#include "util/TempFile.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace sw {

namespace {
    // The range test works on the enumerators' numeric values, so renumbering UndoKind changes
    // which kinds count as point edits.
    bool isPointKind(UndoKind k)
    {
        const auto code = static_cast<int>(k);
        return (code >= 3 && code <= 8) || k == UndoKind::PointsChanged
            || k == UndoKind::PointRemoved;
    }

    bool isWholeKind(UndoKind k)
    {
        return k == UndoKind::WholeSample || k == UndoKind::SampleReplacedKeep
            || k == UndoKind::SampleReplacedFindNew;
    }

    // Point edits leave the sample as it was, and so the file's modified mark.
    bool leavesSample(UndoKind k)
    {
        return isPointKind(k) || k == UndoKind::None;
    }
} // namespace

const char* undoStepName(UndoKind kind)
{
    switch (kind) {
    case UndoKind::None:
        return "";
    case UndoKind::WholeSample:
        return "Processing";
    case UndoKind::PointMoved:
        return "Move point";
    case UndoKind::PointUnlocked:
        return "Unlock point";
    case UndoKind::PointAdded:
        return "Add point";
    case UndoKind::PointEnabled:
        return "Enable point";
    case UndoKind::PointDisabled:
        return "Disable point";
    case UndoKind::PointLocked:
        return "Lock point";
    case UndoKind::SegmentReversed:
        return "Reverse segment";
    case UndoKind::SegmentSilenced:
        return "Silence segment";
    case UndoKind::SampleReplacedKeep:
    case UndoKind::SampleReplacedFindNew:
        return "Replace sample";
    case UndoKind::PastedIntoSegment:
        return "Paste into segment";
    case UndoKind::PointsChanged:
        return "Change points";
    case UndoKind::PointRemoved:
        return "Remove point";
    case UndoKind::RandomisedWithPoints:
    case UndoKind::Randomised:
        return "Randomise";
    case UndoKind::SampleRateChanged:
        return "Change sample rate";
    }
    return "";
}

UndoRecord::UndoRecord(bool recordingEnabled, UndoMode mode)
    : m_enabled(recordingEnabled)
    , m_mode(mode)
{
    if (!recordingEnabled)
        return;
    // The file is created only here. Without it m_file stays null, which is why releaseData() and
    // forget() test it.
    try {
        m_file = TempFile::create("QZT");
    } catch (const FileError&) {
        // Undo of sample data stays off for the run; point edits still work.
    }
}

UndoRecord::~UndoRecord() = default;

// Steps do not carry over between modes: the toggle mode leaves m_done alone when it swaps, so its
// value would not say which steps the history can undo.
void UndoRecord::setMode(UndoMode mode)
{
    if (mode != m_mode)
        forget();
    m_mode = mode;
}

void UndoRecord::setBudget(std::uint64_t bytes, std::uint32_t steps)
{
    m_byteBudget = bytes;
    m_stepBudget = std::max<std::uint32_t>(steps, 1);
    keepBudget();
}

void UndoRecord::setRecordingEnabled(bool enabled)
{
    m_enabled = enabled;
    if (!enabled)
        forget();
}

const UndoRecord::Step* UndoRecord::undoStep() const
{
    // The toggle mode swaps the same step on each undo, so the front step is the answer whichever
    // way it was last swapped.
    if (m_mode == UndoMode::Toggle)
        return m_steps.empty() ? nullptr : &m_steps.front();
    return m_done > 0 ? &m_steps[m_done - 1] : nullptr;
}

UndoKind UndoRecord::kind() const
{
    const Step* step = undoStep();
    return step ? step->kind : UndoKind::None;
}

bool UndoRecord::available() const
{
    return undoStep() != nullptr;
}

std::string UndoRecord::undoText() const
{
    if (m_mode == UndoMode::Toggle || !canUndo())
        return "&Undo";
    // The caption uses madeAs because kind flips when a point step is undone: an added point's
    // step turns into PointRemoved, but Redo must still read "Add point".
    return std::string("&Undo ") + undoStepName(m_steps[m_done - 1].madeAs);
}

std::string UndoRecord::redoText() const
{
    if (!canRedo())
        return "&Redo";
    return std::string("&Redo ") + undoStepName(m_steps[m_done].madeAs);
}

std::uint64_t UndoRecord::newestFileOffset() const
{
    return m_steps.empty() ? 0 : m_steps.back().fileOffset;
}

std::uint32_t UndoRecord::savedOffset() const
{
    const Step* step = undoStep();
    return step ? step->savedOffset : 0;
}

std::uint32_t UndoRecord::savedLength() const
{
    const Step* step = undoStep();
    return step ? step->savedLength : 0;
}

const PointTable& UndoRecord::savedPoints() const
{
    static const PointTable kNoPoints;
    const Step* step = undoStep();
    return step ? step->points : kNoPoints;
}

// Gives up a step's bytes in the file. Only one freed region is remembered as spare, so the
// previous one is discarded first. Setting the length to zero marks the step as holding no data.
void UndoRecord::releaseData(Step& step)
{
    if (m_file && step.savedLength > 0) {
        // The latest region freed stays for the next step to reuse; the one before goes.
        m_file->discard(m_spareOffset, m_spareLength);
        m_spareOffset = step.fileOffset;
        m_spareLength = step.savedLength;
    }
    m_storedBytes -= std::min<std::uint64_t>(m_storedBytes, step.savedLength);
    step.savedLength = 0;
}

void UndoRecord::forget()
{
    m_steps.clear();
    m_done = 0;
    m_cleanAt = -1;
    m_fileEnd = 0;
    m_spareOffset = 0;
    m_spareLength = 0;
    m_storedBytes = 0;
    if (m_file) {
        try {
            m_file->truncate(0);
        } catch (const FileError&) {
            // The lengths kept beside the file already say it holds nothing.
        }
    }
}

void UndoRecord::reset()
{
    forget();
}

// Leaves m_done alone, so it is meant for a step that is not done. A clean position beyond the
// remaining steps can no longer be reached: with three steps and clean at 3, dropping one leaves
// two, and the mark becomes -1.
void UndoRecord::dropNewest()
{
    releaseData(m_steps.back());
    m_steps.pop_back();
    if (m_cleanAt > static_cast<std::ptrdiff_t>(m_steps.size()))
        m_cleanAt = -1;
}

void UndoRecord::dropRedoSteps()
{
    while (m_steps.size() > m_done)
        dropNewest();
}

// Needs at least one done step, or m_done would wrap. Positions shift down by one; a clean
// position of 0 is lost, because the state before the dropped step cannot be reached any more.
void UndoRecord::dropOldest()
{
    releaseData(m_steps.front());
    m_steps.pop_front();
    --m_done;
    m_cleanAt = m_cleanAt > 0 ? m_cleanAt - 1 : -1;
}

void UndoRecord::keepBudget()
{
    // The last step stays even when it alone exceeds the byte budget. With a limit of three steps
    // and four done, the oldest goes and m_done becomes 3.
    while (m_steps.size() > 1 && (m_steps.size() > m_stepBudget || m_storedBytes > m_byteBudget)) {
        // With only redo steps left the furthest one goes: the others still follow on.
        if (m_done > 0)
            dropOldest();
        else
            dropNewest();
    }
    if (m_steps.empty())
        forget();
}

// Runs before the new step's bytes are written, so that the space it frees can be reused for them.
// If that write then fails, the dropped steps are gone all the same.
void UndoRecord::makeRoom()
{
    // The toggle mode keeps one step; the history drops what Redo would have replayed over
    // the edit about to happen.
    if (m_mode == UndoMode::Toggle)
        forget();
    else
        dropRedoSteps();
}

void UndoRecord::add(const SampleDocument& doc, Step&& step)
{
    // Must run before the document is marked as modified and before m_done grows: an unmodified
    // document means that the position ahead of this step is the clean one. keepBudget() may shift
    // that mark afterwards.
    if (!doc.modified)
        m_cleanAt = static_cast<std::ptrdiff_t>(m_done);
    m_steps.push_back(std::move(step));
    m_done = m_steps.size();
    keepBudget();
}

void UndoRecord::writeSaved(
    Step& step, const std::uint8_t* data, std::uint32_t length, std::uint32_t offset)
{
    // Overwriting the spare region costs a copy; fresh space at the end costs the system
    // new blocks as well, twice the time.
    const bool reuse = m_spareLength >= length && length > 0;
    // A reused region is taken from the front of the spare one and the rest stays spare: 300 bytes
    // put into a spare of 1000 leave 700.
    const std::uint64_t at = reuse ? m_spareOffset : m_fileEnd;
    try {
        m_file->writeAt(at, data, length);
    } catch (const FileError&) {
        if (!reuse) {
            try {
                m_file->truncate(at);
            } catch (const FileError&) {
                // What was written past the end stays unused.
            }
        }
        throw;
    }
    // The counters and the step change only once the write has succeeded, so a failed write leaves
    // the bookkeeping as it was.
    if (reuse) {
        m_spareOffset += length;
        m_spareLength -= length;
    } else {
        m_fileEnd += length;
    }
    m_storedBytes += length;
    step.fileOffset = at;
    step.savedOffset = offset;
    step.savedLength = length;
}

void UndoRecord::doUndo(const SampleDocument& doc)
{
    recordSampleReplaced(doc, UndoKind::WholeSample);
}

void UndoRecord::recordSampleReplaced(const SampleDocument& doc, UndoKind kind)
{
    // An edit that is not recorded makes the older steps useless, since they would put their
    // content into a sample they no longer match. They are forgotten rather than kept.
    if (!recording()) {
        forget();
        return;
    }
    makeRoom();
    Step step;
    step.kind = step.madeAs = kind;
    writeSaved(step, doc.buffer.data(), doc.dataLength(), 0);
    step.savedFormat = doc.format;
    step.savedLinked = doc.channelMode == ChannelMode::Linked;
    step.points = doc.points;
    add(doc, std::move(step));
}

void UndoRecord::recordRange(
    const SampleDocument& doc, UndoKind kind, std::uint32_t offset, std::uint32_t length)
{
    if (!recording()) {
        forget();
        return;
    }
    // Subtracting avoids the overflow that offset + length could have. With 1000 bytes, offset 900
    // and length 200 fail because 200 exceeds the 100 left. The test precedes makeRoom(), so a bad
    // range costs no steps.
    if (offset > doc.dataLength() || length > doc.dataLength() - offset)
        throw std::out_of_range("undo range outside the sample data");
    makeRoom();
    Step step;
    step.kind = step.madeAs = kind;
    writeSaved(step, doc.buffer.data() + offset, length, offset);
    if (kind == UndoKind::RandomisedWithPoints)
        step.points = doc.points;
    add(doc, std::move(step));
}

void UndoRecord::recordSampleRate(const SampleDocument& doc)
{
    if (!recording()) {
        forget();
        return;
    }
    makeRoom();
    Step step;
    step.kind = step.madeAs = UndoKind::SampleRateChanged;
    step.savedRate = doc.format.sampleRate;
    add(doc, std::move(step));
}

// Needs no undo file, since the whole table is kept in the step; hence there is no test of
// recording().
void UndoRecord::recordPoints(const SampleDocument& doc)
{
    makeRoom();
    Step step;
    step.kind = step.madeAs = UndoKind::PointsChanged;
    step.points = doc.points;
    add(doc, std::move(step));
}

void UndoRecord::recordPointEdit(UndoKind kind, std::uint32_t index, std::uint32_t position)
{
    makeRoom();
    Step step;
    step.kind = step.madeAs = kind;
    step.savedIndex = index;
    step.savedPosition = position;
    // Point edits leave the modified mark as it is; the clean position moves only with data.
    m_steps.push_back(std::move(step));
    m_done = m_steps.size();
    keepBudget();
}

// The index is where the point stands after the move, while the position is the one it had before:
// undoPoint() takes the entry out by the first and puts it back by the second.
void UndoRecord::recordPointMoved(std::uint32_t index, std::uint32_t oldPosition)
{
    recordPointEdit(UndoKind::PointMoved, index, oldPosition);
}

void UndoRecord::recordPointAdded(std::uint32_t index, std::uint32_t position)
{
    recordPointEdit(UndoKind::PointAdded, index, position);
}

void UndoRecord::recordPointFlag(UndoKind kind, std::uint32_t index)
{
    recordPointEdit(kind, index, 0);
}

void UndoRecord::undo(SampleDocument& doc, EditHost& host)
{
    if (m_mode == UndoMode::Toggle) {
        if (m_steps.empty()) {
            host.redraw();
            return;
        }
        swapStep(m_steps.front(), doc, host, false);
        return;
    }
    if (!canUndo()) {
        host.redraw();
        return;
    }
    // m_done moves only after the swap, because updateModified() counts from the old value. If the
    // swap throws, the count stays valid, even when forget() has just set it to 0.
    swapStep(m_steps[m_done - 1], doc, host, false);
    --m_done;
}

void UndoRecord::redo(SampleDocument& doc, EditHost& host)
{
    if (!canRedo()) {
        host.redraw();
        return;
    }
    swapStep(m_steps[m_done], doc, host, true);
    ++m_done;
}

void UndoRecord::updateModified(const Step& step, SampleDocument& doc, bool redoing)
{
    if (m_mode == UndoMode::Toggle) {
        // Repeated swaps alternate. From an unmodified document with titleWasClean false, a swap
        // of sample data sets both flags; the next one clears both again.
        if (doc.titleWasClean) {
            doc.modified = false;
            doc.titleWasClean = false;
        } else if (!isPointKind(step.kind)) {
            doc.titleWasClean = !doc.modified;
            doc.modified = true;
        }
        return;
    }
    if (leavesSample(step.kind))
        return;
    // The document equals its file again only back at the clean position, across nothing
    // but point edits.
    const std::ptrdiff_t from = static_cast<std::ptrdiff_t>(m_done);
    if (!doc.modified)
        m_cleanAt = from;
    const std::ptrdiff_t to = redoing ? from + 1 : from - 1;
    bool clean = m_cleanAt >= 0;
    // Checks each step between the new position and the clean one. With clean at 2, a point edit
    // as step 2 and a data edit as step 3, undoing from 4 leads to 3; only step 2 lies between, so
    // the document is unmodified again.
    for (std::ptrdiff_t i = std::min(to, m_cleanAt); clean && i < std::max(to, m_cleanAt); ++i)
        clean = leavesSample(m_steps[static_cast<std::size_t>(i)].kind);
    doc.modified = !clean;
}

void UndoRecord::swapStep(Step& step, SampleDocument& doc, EditHost& host, bool redoing)
{
    const UndoKind k = step.kind;
    doc.busy = true;
    // The modified mark and the Undo caption change with every step.
    DocumentChange changes = DocumentChange::Points | DocumentChange::Modified;

    // The data goes first: when the undo file cannot be read the document stays as it was.
    const bool dataKind = !isPointKind(k) && k != UndoKind::SampleRateChanged;
    // A range of zero bytes has nothing to exchange, but a whole sample of zero bytes is a real
    // state and must still be swapped in.
    const bool swapsData = dataKind && (step.savedLength > 0 || isWholeKind(k));
    if (swapsData) {
        try {
            swapData(step, doc);
        } catch (const FileError&) {
            doc.busy = false;
            throw;
        }
    }

    if (m_mode == UndoMode::Toggle)
        doc.undoCaption = doc.undoCaption == "&Undo" ? "&Redo" : "&Undo";
    // Swapping instead of copying leaves the replaced table in the step, ready for the opposite
    // direction.
    if (k == UndoKind::RandomisedWithPoints || isWholeKind(k) || k == UndoKind::PointsChanged)
        std::swap(doc.points, step.points);
    updateModified(step, doc, redoing);

    if (k == UndoKind::SampleRateChanged) {
        // Playback stops and the output closes before the rate changes; the host hears of the new
        // format only once the document holds it.
        host.stopPlayback();
        host.closeOutput();
        std::swap(doc.format.sampleRate, step.savedRate);
        doc.playbackRate = doc.format.sampleRate;
        changes |= DocumentChange::Format;
        host.formatChanged();
    } else if (isWholeKind(k)) {
        if (std::memcmp(&step.savedFormat, &doc.format, sizeof doc.format) != 0)
            swapFormat(step, doc, host);
        // Read after swapData(), so this is the restored sample's length. The old view and
        // locators belonged to the other sample and are reset to cover all of this one.
        const std::uint32_t length = doc.dataLength();
        doc.view = VisibleRegion { 0, length, length };
        doc.leftLocator = 0;
        doc.rightLocator = length;
        changes |= DocumentChange::Format | DocumentChange::View | DocumentChange::Selection;
        host.stopPlayback();
        if (k == UndoKind::SampleReplacedFindNew) {
            doc.findPending = true;
            doc.keepPoints = false;
        }
    } else if (isPointKind(k) && k != UndoKind::PointsChanged) {
        undoPoint(step, doc);
    } else if (swapsData) {
        host.refreshBuffers();
    }

    // Cuts a view that runs past the data: 500 to 1200 over 1000 bytes becomes 500 to 1000 with
    // length 500. A view wholly beyond the end becomes empty at the end.
    if (doc.view.end > doc.dataLength()) {
        doc.view.end = doc.dataLength();
        doc.view.start = std::min(doc.view.start, doc.view.end);
        doc.view.length = doc.view.end - doc.view.start;
        changes |= DocumentChange::View;
    }
    if (swapsData)
        changes |= DocumentChange::Sample;
    // Cleared before the notification, so that listeners find the swap finished.
    doc.busy = false;
    doc.notify(changes);
    host.redraw();
}

// Exchanges the step's bytes with the document's: in place when their lengths agree, else
// the document's go to a fresh place in the undo file and the step's are read over them.
// Throws FileError with the document and the step as they were.
void UndoRecord::swapData(Step& step, SampleDocument& doc)
{
    const bool whole = isWholeKind(step.kind);
    const std::uint32_t offset = whole ? 0 : step.savedOffset;
    if (!whole && (offset > doc.dataLength() || step.savedLength > doc.dataLength() - offset))
        throw FileError("The undo record does not fit the sample data");
    const std::string unreadable = "Cannot read the undo file " + m_file->path();
    // Checked before any byte moves, so a file that is too short leaves both sides untouched.
    if (m_file->size() < step.fileOffset + step.savedLength)
        throw FileError(unreadable);

    const std::uint32_t current = whole ? doc.dataLength() : step.savedLength;
    // A range always has equal lengths and returns here; only a whole sample of another length
    // goes on. If the document has 1000 bytes and the step 1500, the 1000 are written elsewhere,
    // the buffer grows to 1500 and is filled from the step.
    if (current == step.savedLength) {
        m_file->exchangeAt(step.fileOffset, doc.buffer.data() + offset, current);
        step.savedOffset = offset;
        return;
    }
    // Works on a copy, so that the original step still points at its own bytes if writing or
    // reading fails.
    Step swapped = step;
    writeSaved(swapped, doc.buffer.data() + offset, current, offset);

    if (whole)
        doc.buffer.resize(step.savedLength);
    std::size_t got = 0;
    try {
        got = m_file->readAt(step.fileOffset, doc.buffer.data() + offset, step.savedLength);
    } catch (const FileError&) {
    }
    // A short read may have overwritten part of the buffer, so the document's size and bytes are
    // restored from the copy just written.
    if (got != step.savedLength) {
        if (whole)
            doc.buffer.resize(current);
        got = 0;
        try {
            got = m_file->readAt(swapped.fileOffset, doc.buffer.data() + offset, current);
        } catch (const FileError&) {
        }
        if (got != current) {
            // This destroys the step that the reference names, so nothing may touch it between
            // here and the throw.
            forget(); // nothing left fits the document
            throw FileError(unreadable);
        }
        releaseData(swapped);
        throw FileError(unreadable);
    }
    // The old region is released only now that its bytes are in the document. releaseData() zeroes
    // the length, so the new values are set after it.
    releaseData(step);
    step.fileOffset = swapped.fileOffset;
    step.savedOffset = offset;
    step.savedLength = current;
}

void UndoRecord::swapFormat(Step& step, SampleDocument& doc, EditHost& host)
{
    host.closeOutput();
    // Taken out first, because the next line stores the document's own mode in the same field.
    const bool linked = step.savedLinked;
    step.savedLinked = doc.channelMode == ChannelMode::Linked;
    std::swap(doc.format, step.savedFormat);
    const std::uint16_t channels = doc.format.channels;
    doc.playbackRate = doc.format.sampleRate;
    doc.playbackChannels = static_cast<std::uint8_t>(channels);
    if (channels == 2) {
        doc.channelMode = linked ? ChannelMode::Linked : ChannelMode::Split;
        doc.firstChannel = 1;
        doc.lastChannel = 2;
    } else {
        doc.channelMode = ChannelMode::Linked;
        doc.firstChannel = doc.lastChannel = 1;
    }
    host.formatChanged();
}

void UndoRecord::undoPoint(Step& step, SampleDocument& doc)
{
    PointTable& table = doc.points;
    // Indices count from 1. A step whose index no longer fits the table changes no flag and moves
    // no point.
    const bool indexed = step.savedIndex >= 1 && step.savedIndex <= table.count();
    switch (step.kind) {
    case UndoKind::PointRemoved: {
        // Each case also rewrites the step as its opposite, so the same function serves undo and
        // redo.
        const std::uint32_t at = table.firstAbove(step.savedPosition);
        table.insertAt(at, step.savedEntry);
        step.savedIndex = at;
        step.kind = UndoKind::PointAdded;
        break;
    }
    case UndoKind::PointAdded: {
        // The entry is copied before the removal so that the reverse step can insert it again with
        // its flags.
        if (indexed)
            step.savedEntry = table[step.savedIndex];
        const std::uint32_t at = table.firstAtOrAbove(step.savedPosition);
        table.removeAt(at);
        step.kind = UndoKind::PointRemoved;
        break;
    }
    case UndoKind::PointMoved: {
        if (!indexed)
            break;
        SlicePoint entry = table[step.savedIndex];
        table.removeAt(step.savedIndex);
        // Searched after the removal, so the index fits the table without the point. With points
        // at 100, 200 and 300, the third moved from 150, removal leaves 100 and 200, the search
        // for 150 gives 2, and the step then holds position 300 and index 2.
        const std::uint32_t at = table.firstAtOrAbove(step.savedPosition);
        const std::uint32_t movedFrom = entry.position;
        entry.position = step.savedPosition;
        table.insertAt(at, entry);
        step.savedPosition = movedFrom;
        step.savedIndex = at;
        break;
    }
    case UndoKind::PointEnabled:
    case UndoKind::PointDisabled:
    case UndoKind::PointLocked:
    case UndoKind::PointUnlocked:
        if (!indexed)
            break;
        // The kind names the change last made to the flag, so undoing it sets the opposite value
        // and renames the step to match.
        if (step.kind == UndoKind::PointEnabled) {
            table[step.savedIndex].enabled = 0;
            step.kind = UndoKind::PointDisabled;
        } else if (step.kind == UndoKind::PointDisabled) {
            table[step.savedIndex].enabled = 1;
            step.kind = UndoKind::PointEnabled;
        } else if (step.kind == UndoKind::PointUnlocked) {
            table[step.savedIndex].locked = 1;
            step.kind = UndoKind::PointLocked;
        } else {
            table[step.savedIndex].locked = 0;
            step.kind = UndoKind::PointUnlocked;
        }
        break;
    default:
        break;
    }
}

} // namespace sw
